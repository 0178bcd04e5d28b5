// SPDX-License-Identifier: MIT
#include "config/nkey/core/normal_key_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel::nkey {
namespace {

// Writes down every step the dialog's windows are asked to take, in order.
class RecordingView final : public NormalKeyView {
  public:
    std::vector<std::string> steps;

    void SetPageVisible(NormalPage page, bool visible) override {
        steps.push_back(std::string(visible ? "show " : "hide ") + Name(page));
    }
    void PostCaptureControl(bool start) override {
        steps.push_back(start ? "capture 1" : "capture 0");
    }
    void SetTabChecked(NormalPage page, bool checked) override {
        steps.push_back(std::string(checked ? "check " : "uncheck ") + Name(page));
    }
    void RunShowPage(NormalPage page) override {
        steps.push_back(std::string("ShowPage ") + Name(page));
    }

  private:
    static const char* Name(NormalPage page) {
        return page == NormalPage::SingleKey ? "single" : "media";
    }
};

using Steps = std::vector<std::string>;

struct Opened {
    RecordingView view;
    NormalKeyPage page;
    Opened(uint8_t code, int position) : page(view, code, position) {
        page.Create();
        page.ChooseInitialPage();
    }
    void Forget() { view.steps.clear(); }
};

TEST(NormalKeyPage, AnOrdinaryCodeStaysOnTheSingleKeyPageAndStartsCapture) {
    RecordingView view;
    NormalKeyPage page(view, 0x04, 45);
    page.Create();
    EXPECT_EQ(view.steps, (Steps{"hide media", "show single", "check single", "uncheck media"}));
    view.steps.clear();
    page.ChooseInitialPage();
    EXPECT_EQ(view.steps, (Steps{"capture 1", "ShowPage single"}));
    EXPECT_EQ(page.currentPage(), NormalPage::SingleKey);
}

TEST(NormalKeyPage, EveryCodeOfTheMediaRangeOpensTheMediaPageAndShowsItTwice) {
    for (int code : {0x68, 0x6D, 0x7D, 0x7F}) {
        Opened o(uint8_t(code), 0);
        EXPECT_EQ(o.page.currentPage(), NormalPage::Media) << code;
        EXPECT_EQ(o.view.steps, (Steps{"hide media", "show single", "check single", "uncheck media",
                                       "hide single", "show media", "capture 0", "check media",
                                       "uncheck single", "ShowPage media", "ShowPage media"}))
            << code;
    }
    for (int code : {0x67, 0x80}) {
        EXPECT_EQ(Opened(uint8_t(code), 0).page.currentPage(), NormalPage::SingleKey) << code;
    }
}

TEST(NormalKeyPage, SelectingTheCurrentPageDoesNothingAndTheOtherSwitchesCapture) {
    Opened o(0x04, 45);
    o.Forget();
    o.page.SelectPage(NormalPage::SingleKey);
    EXPECT_TRUE(o.view.steps.empty());

    o.page.SelectPage(NormalPage::Media);
    EXPECT_EQ(o.view.steps, (Steps{"hide single", "show media", "capture 0", "check media",
                                   "uncheck single", "ShowPage media"}));
    o.Forget();
    o.page.SelectPage(NormalPage::SingleKey);
    EXPECT_EQ(o.view.steps, (Steps{"hide media", "show single", "capture 1", "check single",
                                   "uncheck media", "ShowPage single"}));
}

TEST(NormalKeyPage, RestoreGivesTheFactoryCodeOfThePosition) {
    struct Case {
        int position;
        uint8_t restored;
    };
    // Escape, F1 (the keyboard's own code, not the usage 0x3A), the last key.
    for (Case c : {Case{0, 0x29}, Case{1, 0xD0}, Case{103, 0x58}}) {
        Opened o(0x04, c.position);
        o.Forget();
        o.page.RestoreDefault();
        EXPECT_EQ(o.page.workingCode(), c.restored) << c.position;
        EXPECT_EQ(o.view.steps, (Steps{"ShowPage single"})) << c.position;
    }
}

TEST(NormalKeyPage, RestoreFromTheMediaPageEndsOnTheSingleKeyPage) {
    Opened o(0x7D, 0);
    o.Forget();
    o.page.RestoreDefault();
    EXPECT_EQ(o.page.workingCode(), 0x29);
    EXPECT_EQ(o.page.currentPage(), NormalPage::SingleKey);
    EXPECT_EQ(o.view.steps, (Steps{"hide media", "show single", "capture 1", "ShowPage single",
                                   "check single", "uncheck media"}));
}

TEST(NormalKeyPage, RestoreWithoutAValidPositionDoesNothing) {
    for (int position : {NormalKeyPage::kNoPosition, 104, -7}) {
        Opened o(0x7D, position);
        o.Forget();
        o.page.RestoreDefault();
        EXPECT_EQ(o.page.workingCode(), 0x7D) << position;
        EXPECT_EQ(o.page.currentPage(), NormalPage::Media) << position;
        EXPECT_TRUE(o.view.steps.empty()) << position;
    }
}

}  // namespace
}  // namespace orvel::nkey
