// SPDX-License-Identifier: MIT
#include "platform/x11/desktop_windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

// A _NET_WM_ICON value: for each icon its width, height and that many pixels, all of the
// given colour.
std::vector<uint32_t> IconProperty(std::initializer_list<std::pair<uint32_t, uint32_t>> sizes) {
    std::vector<uint32_t> data;
    for (auto [w, h] : sizes) {
        data.push_back(w);
        data.push_back(h);
        data.insert(data.end(), std::size_t(w) * h, 0xFF000000u | w);
    }
    return data;
}

TEST(PickWindowIcon, SmallestAtLeastTheWantedSizeElseTheLargest) {
    struct Case {
        std::vector<uint32_t> data;
        int width;  // 0: none
    } cases[] = {
        {IconProperty({{16, 16}, {48, 48}, {32, 32}, {128, 128}}), 32},
        {IconProperty({{16, 16}, {24, 24}}), 24},
        {IconProperty({{64, 32}}), 64},
        {{}, 0},
        {{32}, 0},
        // Sizes the data cannot hold end the walk; what came before still counts.
        {[] {
             auto d = IconProperty({{16, 16}});
             d.insert(d.end(), {0x10000, 0x10000, 1, 2, 3});
             return d;
         }(),
         16},
        {{40, 40, 1, 2, 3}, 0},
        {{0, 5}, 0},
    };
    for (const Case& c : cases) {
        auto icon = PickWindowIcon(c.data, 32);
        if (c.width == 0) {
            EXPECT_FALSE(icon) << c.data.size();
            continue;
        }
        ASSERT_TRUE(icon) << c.width;
        EXPECT_EQ(icon->width, c.width);
        EXPECT_EQ(icon->argb.size(), std::size_t(icon->width) * icon->height);
        EXPECT_EQ(icon->argb.front(), 0xFF000000u | uint32_t(c.width)) << "pixels of that icon";
    }
}

}  // namespace
}  // namespace orvel
