// SPDX-License-Identifier: MIT
#include "config/assign/core/held_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

using R = HeldKeys::Report;
constexpr int64_t kUp = 0x80, kExt = 0x01;

struct Step {
    uint64_t vk;
    int64_t flags;
    R expected;
};

// Each row: what the user did after activating the field, report by report.
TEST(HeldKeys, TakesTheCombinationUntilItsLastKeyIsReleased) {
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"the release of the Space that activated the field is dropped",
         {{0x20, kUp, R::kDrop}, {0x41, 0, R::kTake}, {0x41, kUp, R::kTakeAndEnd}}},
        {"Ctrl+Tab, Tab let go first",
         {{0xA2, 0, R::kTake}, {0x09, 0, R::kTake}, {0x09, kUp, R::kTake},
          {0xA2, kUp, R::kTakeAndEnd}}},
        {"Ctrl let go first",
         {{0xA2, 0, R::kTake}, {0x09, 0, R::kTake}, {0xA2, kUp, R::kTake},
          {0x09, kUp, R::kTakeAndEnd}}},
        {"a held key's repeats",
         {{0x1B, 0, R::kTake}, {0x1B, 0, R::kTake}, {0x1B, kUp, R::kTakeAndEnd}}},
        {"main Enter held, the keypad Enter's release is another key's",
         {{0x0D, 0, R::kTake}, {0x0D, kUp | kExt, R::kDrop}, {0x0D, kUp, R::kTakeAndEnd}}},
    };
    for (const auto& c : cases) {
        HeldKeys held;
        int i = 0;
        for (const Step& s : c.steps) EXPECT_EQ(held.OnReport(s.vk, s.flags), s.expected) << c.what << " #" << i++;
        EXPECT_TRUE(held.Empty()) << c.what;
    }
}

}  // namespace
}  // namespace orvel
