// SPDX-License-Identifier: MIT
#include "config/assign/core/held_keys.h"

#include <algorithm>

namespace orvel {
namespace {
constexpr int64_t kExtended = 0x01;
constexpr int64_t kReleased = 0x80;
}  // namespace

HeldKeys::Report HeldKeys::OnReport(uint64_t virtualKey, int64_t flags) {
    // Main Enter and keypad Enter share a virtual key; the extended flag tells them apart.
    const uint64_t key = virtualKey << 1 | uint64_t(flags & kExtended);
    const auto at = std::find(held_.begin(), held_.end(), key);
    if (!(flags & kReleased)) {
        if (at == held_.end()) held_.push_back(key);
        return Report::kTake;  // repeats too: the pages drop them themselves
    }
    if (at == held_.end()) return Report::kDrop;
    held_.erase(at);
    return held_.empty() ? Report::kTakeAndEnd : Report::kTake;
}

}  // namespace orvel
