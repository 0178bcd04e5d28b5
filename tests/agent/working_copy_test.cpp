// SPDX-License-Identifier: MIT
#include "agent/working_copy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace orvel {
namespace {

// The window thread replaces the record whole, again and again, with one of two fillings; a
// job's copy taken meanwhile must be one filling or the other, never a mix.
TEST(WorkingCopy, SnapshotsNeverSeeAHalfReplacedRecord) {
    WorkingCopy copy;
    auto a = std::make_unique<SettingsRecord>();
    auto b = std::make_unique<SettingsRecord>();
    std::memset(a.get(), 0xAA, sizeof *a);
    std::memset(b.get(), 0x55, sizeof *b);
    copy.Replace(*a);

    std::atomic<bool> stop{false};
    std::thread window([&] {
        for (int i = 0; !stop; ++i) copy.Replace(i % 2 ? *a : *b);
    });
    int mixed = 0;
    for (int i = 0; i < 300; ++i) {
        auto snap = copy.Snapshot();
        const auto* bytes = reinterpret_cast<const uint8_t*>(snap.get());
        const uint8_t first = bytes[0];
        for (std::size_t k = 1; k < sizeof *snap; ++k) {
            if (bytes[k] != first) {
                ++mixed;
                break;
            }
        }
    }
    stop = true;
    window.join();
    EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace orvel
