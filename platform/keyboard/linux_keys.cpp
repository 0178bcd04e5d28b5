// SPDX-License-Identifier: MIT
#include "platform/keyboard/linux_keys.h"

#include <algorithm>
#include <array>

namespace orvel {
namespace {

constexpr bool SortedByCode() {
    for (std::size_t i = 1; i < std::size(kLinuxKeys); ++i)
        if (kLinuxKeys[i - 1].linuxCode >= kLinuxKeys[i].linuxCode) return false;
    return true;
}
static_assert(SortedByCode(), "FindLinuxKey searches by halves");

}  // namespace

const LinuxKey* FindLinuxKey(uint32_t linuxCode) {
    const LinuxKey* end = std::end(kLinuxKeys);
    const LinuxKey* it =
        std::lower_bound(std::begin(kLinuxKeys), end, linuxCode,
                         [](const LinuxKey& key, uint32_t code) { return key.linuxCode < code; });
    return it != end && it->linuxCode == linuxCode ? it : nullptr;
}

}  // namespace orvel
