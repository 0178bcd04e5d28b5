// SPDX-License-Identifier: MIT
#include "osd/osd_core.h"

#include <gtest/gtest.h>

#include "osd_fakes.h"
#include "platform/ini_file.h"

namespace orvel {
namespace {

using testing::FakeNoticeWindow;
using testing::VirtualTimers;

constexpr OsdSize kScreen{1920, 1080};
constexpr int kPanel = 40;
constexpr int kMargin = 10;  // from the strip to the corner of the free area

struct OsdCoreTest : ::testing::Test {
    OsdCore MakeCore() {
        return OsdCore({window, timers, [] { return kScreen; }, [this] { return freeArea; },
                        [this] { return IniFile::Parse(settings); }, [this] { ++closeRequests; }});
    }
    void Advance(int64_t ms) { timers.Advance(ms, core); }

    FakeNoticeWindow window;
    VirtualTimers timers;
    std::string settings;
    int closeRequests = 0;
    OsdRect freeArea{0, 0, 1920, 1080 - kPanel};
    OsdCore core = MakeCore();
};

TEST_F(OsdCoreTest, ProfileNoticeSitsAtTheBottomRightJustAboveThePanel) {
    core.Start();
    core.OnCommand(OSD_PROFILE, 0x20000);
    ASSERT_TRUE(window.exists);
    EXPECT_EQ(window.createdWith, kScreen);
    EXPECT_EQ(window.alpha, 125);  // default transparency 5
    EXPECT_TRUE(core.noticeShowing());

    Advance(50);
    ASSERT_EQ(window.frames.size(), 1u);
    const OsdFrame& frame = window.frames.back();
    EXPECT_EQ(frame.text, "M3");
    EXPECT_EQ(frame.background, (Rgb{1, 94, 171}));
    EXPECT_EQ(frame.textColour, (Rgb{255, 255, 255}));
    EXPECT_EQ(frame.textX, 30);
    EXPECT_EQ(frame.textY, (56 - FakeNoticeWindow::kTextHeight) / 2);

    const int textWidth = 2 * FakeNoticeWindow::kCharWidth;
    ASSERT_TRUE(window.placed);
    EXPECT_EQ(*window.placed,
              (OsdRect{1920 - 10 - textWidth - 60, 1080 - 40 - 10 - 56, textWidth + 60, 56}));
    EXPECT_EQ(window.placed->x + window.placed->width, 1920 - kMargin);
    EXPECT_EQ(window.placed->y + window.placed->height, 1080 - kPanel - kMargin);

    Advance(1900);  // 1950 ms after the request
    EXPECT_TRUE(window.exists);
    EXPECT_EQ(window.frames.size(), 39u);
    Advance(50);
    EXPECT_FALSE(window.exists);
    EXPECT_FALSE(core.noticeShowing());
    EXPECT_FALSE(timers.Running(2));
    EXPECT_FALSE(timers.Running(6));
}

TEST_F(OsdCoreTest, EachNoticeReadsTheFreeAreaAgainSoALaterPanelIsNotCovered) {
    freeArea = {0, 0, 1920, 1080};  // no panel when the program started
    core.OnCommand(OSD_PROFILE, 0);
    Advance(50);
    EXPECT_EQ(window.placed->y + window.placed->height, 1080 - kMargin);
    Advance(2000);
    ASSERT_FALSE(window.exists);

    // A panel along the bottom, then one on the right, each reserving its space later on.
    freeArea = {0, 0, 1920, 1048};
    core.OnCommand(OSD_PROFILE, 0);
    Advance(50);
    EXPECT_EQ(window.placed->y + window.placed->height, 1048 - kMargin);

    // The same kind again while the strip shows: it moves out of the new panel's way too.
    freeArea = {0, 0, 1880, 1048};
    core.OnCommand(OSD_PROFILE, 0x10000);
    Advance(50);
    EXPECT_EQ(window.created, 2);
    EXPECT_EQ(*window.placed, (OsdRect{1880 - 10 - 80, 1048 - 10 - 56, 80, 56}));

    // A panel that comes while the strip shows moves it at the next tick.
    freeArea = {0, 0, 1880, 1000};
    Advance(50);
    EXPECT_EQ(window.placed->y + window.placed->height, 1000 - kMargin);

    // A free area that does not start at the screen's corner (a panel at the top or left).
    Advance(2000);
    freeArea = {64, 32, 1856, 1048};
    core.OnCommand(OSD_MESSAGE, 0);
    EXPECT_EQ(*window.placed, (OsdRect{64 + 1856 - 10 - 236, 32 + 1048 - 10 - 56, 236, 56}));
}

TEST_F(OsdCoreTest, RepeatedProfileNoticeKeepsOneStripUntilTwoSecondsAfterTheLast) {
    core.OnCommand(OSD_PROFILE, 0x00000);
    Advance(1000);
    core.OnCommand(OSD_PROFILE, 0x30000);
    Advance(50);
    EXPECT_EQ(window.frames.back().text, "M4");
    Advance(1949);  // 2999 ms after the first, 1999 after the second
    EXPECT_TRUE(window.exists);
    Advance(1);
    EXPECT_FALSE(window.exists);
    EXPECT_EQ(window.created, 1);
    EXPECT_EQ(window.destroyed, 1);
}

TEST_F(OsdCoreTest, AnotherKindReplacesTheNoticeAtOnce) {
    settings = "[OSDData]\nMessage=Hello there\n";
    core.OnCommand(OSD_PROFILE, 0x10000);
    Advance(50);
    core.OnCommand(OSD_MESSAGE, 0);
    EXPECT_EQ(window.created, 2);
    EXPECT_EQ(window.destroyed, 1);
    EXPECT_FALSE(timers.Running(2));
    EXPECT_FALSE(timers.Running(6));
    // The message strip is placed at once, before its first draw.
    ASSERT_TRUE(window.placed);
    EXPECT_EQ(*window.placed, (OsdRect{1920 - 10 - 236, 1080 - 40 - 10 - 56, 236, 56}));

    Advance(50);
    EXPECT_EQ(window.frames.back().text, "Hello there");
    EXPECT_EQ(window.placed->width, 11 * FakeNoticeWindow::kCharWidth + 60);
    Advance(1950);
    EXPECT_FALSE(window.exists);
}

TEST_F(OsdCoreTest, MessageStripIsAtLeastAsWideAsTheLastProfileText) {
    settings = "[OSDData]\nMessage=Hi\n";
    core.OnCommand(OSD_PROFILE, 0x90000);  // "M10", wider than "Hi"
    core.OnCommand(OSD_MESSAGE, 0);
    Advance(50);
    EXPECT_EQ(window.placed->width, 3 * FakeNoticeWindow::kCharWidth + 60);
}

TEST_F(OsdCoreTest, MacroNoticeReadsTheFileWhenAsked) {
    settings = "[MacroOSD]\nNumber=19\nMacroName=Jump\n";
    core.OnCommand(OSD_MACRO, 0);
    Advance(50);
    EXPECT_EQ(window.frames.back().text, "M_20: Jump");
    EXPECT_TRUE(timers.Running(7));
    EXPECT_TRUE(timers.Running(8));
    settings = "[MacroOSD]\nNumber=20\nMacroName=Jump\n";
    core.OnCommand(OSD_MACRO, 0);
    Advance(50);
    EXPECT_EQ(window.frames.back().text, "F_01: Jump");
    EXPECT_EQ(window.created, 1);
}

TEST_F(OsdCoreTest, OtherKindsOnlyEndTheNoticeAndKind20NotEvenThat) {
    core.OnCommand(OSD_PROFILE, 0);
    core.OnCommand(OSD_KIND_KEEP, 0);
    EXPECT_TRUE(window.exists);
    EXPECT_TRUE(core.noticeShowing());

    core.OnCommand(99, 0);
    EXPECT_FALSE(window.exists);
    EXPECT_FALSE(core.noticeShowing());
    EXPECT_FALSE(timers.Running(2));
    EXPECT_EQ(window.created, 1);
    EXPECT_EQ(closeRequests, 0);

    core.OnCommand(OSD_CLOSE, 0);
    EXPECT_EQ(closeRequests, 1);
}

TEST_F(OsdCoreTest, StyleFromTheFileAndFromMessagesTakesOnlyIndicesInRange) {
    struct Case {
        int64_t lParam;
        int colour, transparency;
    } cases[] = {
        {(3 << 16) | 9, 3, 9},
        {(7 << 16) | 0, 3, 0},   // colour 7 ignored
        {(0 << 16) | 10, 0, 0},  // transparency 10 ignored
        {(6 << 16) | 4, 6, 4},
    };
    for (const auto& c : cases) {
        core.OnStyle(c.lParam);
        EXPECT_EQ(core.style().colour, c.colour) << std::hex << c.lParam;
        EXPECT_EQ(core.style().transparency, c.transparency) << std::hex << c.lParam;
    }
    // The alpha is taken when a strip is made: an index 0 strip is opaque, 9 almost clear.
    core.OnStyle(0);
    core.OnCommand(OSD_PROFILE, 0);
    EXPECT_EQ(window.alpha, 255);
    core.OnStyle(9);
    EXPECT_EQ(window.alpha, 255);
    Advance(2000);
    core.OnCommand(OSD_PROFILE, 0);
    EXPECT_EQ(window.alpha, 25);
}

}  // namespace
}  // namespace orvel
