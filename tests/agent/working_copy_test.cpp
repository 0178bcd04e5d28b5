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
    std::atomic<int> taken{0};
    // One replacement per copy taken, each started as the reader starts its next copy: a
    // writer that took the lock again at once could starve the reader for minutes under a
    // sanitizer, while this way every copy still races a replacement.
    std::thread window([&] {
        for (int i = 0; !stop; ++i) {
            const int seen = taken;
            copy.Replace(i % 2 ? *a : *b);
            while (taken == seen && !stop) std::this_thread::yield();
        }
    });
    int mixed = 0;
    for (int i = 0; i < 300; ++i) {
        auto snap = copy.Snapshot();
        ++taken;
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
