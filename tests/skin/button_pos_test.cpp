// SPDX-License-Identifier: MIT
#include "skin/button_pos.h"

#include <gtest/gtest.h>

#include <climits>

namespace orvel {
namespace {

struct Case {
    const char* value;
    const char* label;
    SkinRect rect;
};

TEST(ButtonPos, ParsesLikeTheScanItStandsFor) {
    const Case cases[] = {
        {"Record,10,20,100,30", "Record", {10, 20, 110, 50}},
        // Without a label the first number is taken as the label and the height is missing.
        {"10,20,100,30", "10", {20, 100, 50, 100}},
        {"", "", {0, 0, 0, 0}},
        {"OnlyLabel", "OnlyLabel", {0, 0, 0, 0}},
        {"x,5", "x", {5, 0, 5, 0}},
        {"x,5,6", "x", {5, 6, 5, 6}},
        // Text after a further comma is ignored.
        {"Key,1,2,3,4,ignored, trailing text", "Key", {1, 2, 4, 6}},
        // "%d" skips blanks before a number, but the separators must follow at once.
        {"k, 1, 2, 3, 4", "k", {1, 2, 4, 6}},
        {"k,1 ,2,3,4", "k", {1, 0, 1, 0}},
        {"k,-5,+7,10,10", "k", {-5, 7, 5, 17}},
        {"k,12abc,3,4,5", "k", {12, 0, 12, 0}},
        {"k,,3,4,5", "k", {0, 0, 0, 0}},
        // Values past the int range saturate; the sums do not overflow.
        {"k,2147483647,99999999999,10,10", "k", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
        {"k,-2147483648,0,-1,0", "k", {INT_MIN, 0, INT_MIN, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ButtonPos p = ParseButtonPos(c.value);
        EXPECT_EQ(p.label, c.label);
        EXPECT_EQ(p.rect, c.rect);
    }
}

TEST(ButtonPos, LabelKeepsAtMost39Characters) {
    std::string label(50, 'L');
    ButtonPos p = ParseButtonPos(label + ",1,2,3,4");
    EXPECT_EQ(p.label, std::string(39, 'L'));
    EXPECT_EQ(p.rect, (SkinRect{1, 2, 4, 6}));
}

}  // namespace
}  // namespace orvel
