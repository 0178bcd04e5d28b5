// SPDX-License-Identifier: MIT
#include "skin/button_look.h"

#include <gtest/gtest.h>

#include "skin/edit_filter.h"

namespace orvel {
namespace {

TEST(ButtonLook, ImageByState) {
    using I = ButtonImage;
    struct Case {
        ButtonState s;
        I image;
    } cases[] = {
        // toggle, enabled, pressed, checked, hover
        {{false, true, false, false, false}, I::Normal},
        {{false, true, false, false, true}, I::Hover},
        {{false, true, true, false, true}, I::Pressed},
        {{false, true, true, true, true}, I::Checked},  // push: checked wins over pressed
        {{true, true, true, true, true}, I::Pressed},   // toggle: pressed wins over checked
        {{true, true, false, true, true}, I::Checked},
        {{true, false, false, true, false}, I::Disabled},  // a disabled checked toggle
        {{false, false, true, true, true}, I::Disabled},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseButtonImage(c.s), c.image);
}

TEST(ButtonLook, CaptionColourAndPlacement) {
    CaptionColors colors;
    EXPECT_EQ(CaptionColor({false, true, false, false, false}, colors), 0xFFFFFFFFu);
    EXPECT_EQ(CaptionColor({false, true, false, false, true}, colors), 0xFF00A3FEu);
    EXPECT_EQ(CaptionColor({true, true, false, true, false}, colors), colors.pressed);
    EXPECT_EQ(CaptionColor({false, false, false, false, false}, colors), 0xFF6E6E6Eu);
    // A checked toggle that is disabled keeps the checked colour: checked comes first.
    EXPECT_EQ(CaptionColor({true, false, false, true, false}, colors), colors.pressed);

    struct {
        int mode;
        bool centred;
        int inset;
    } placements[] = {{0, true, 0},    {1, false, 10}, {8, false, 35},
                      {13, false, 20}, {2, true, 0},   {-1, true, 0}};
    for (auto p : placements) {
        CaptionPlacement got = CaptionPlacementFor(p.mode);
        EXPECT_EQ(got.centred, p.centred) << p.mode;
        EXPECT_EQ(got.leftInset, p.inset) << p.mode;
    }
}

TEST(EditFilter, KeepsSharedSetTextsAndRebuildsOthers) {
    const EditFilters dec{true, false}, hex{false, true}, both{true, true}, none{};
    struct {
        const char16_t* in;
        EditFilters f;
        const char16_t* out;
    } cases[] = {
        {u"1a2", dec, u"12"},  {u"1A2", dec, u"1A2"},  {u"1.5,2", dec, u"1.5,2"},
        {u"1g", hex, u"1"},    {u"1,2", hex, u"1,2"},  {u"ff", hex, u""},
        {u"x9Fz", hex, u"9F"}, {u"1a2", none, u"1a2"}, {u"", dec, u""},
        {u"A.b", both, u"."},  // decimal drops A and b; "." then passes the hex test
    };
    for (auto& c : cases) EXPECT_EQ(FilterEditText(c.in, c.f), c.out);
}

}  // namespace
}  // namespace orvel
