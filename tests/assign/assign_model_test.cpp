// SPDX-License-Identifier: MIT
#include "config/assign/core/assign_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/assign/core/media_functions.h"
#include "config/core/main_page_model.h"
#include "settings/record_defaults.h"
#include "tests/settings/test_strings.h"

namespace orvel {
namespace {

const char* Name(AssignPage p) {
    static const char* names[] = {"single", "macro", "media", "combo"};
    return names[int(p)];
}

// The dialog as the rules see it: a log of what they asked for, pages that are visible and
// checked, and each page's take-over of the entry reduced to what the dialog relies on.
struct FakePages final : AssignPagePort {
    KeyEntry* entry = nullptr;
    const LanguageStrings* strings = nullptr;
    std::vector<std::string> log;
    bool visible[kAssignPageCount] = {};
    bool checked[kAssignPageCount] = {};
    bool macroChosen = false;

    void SetPageVisible(AssignPage p, bool v) override { visible[int(p)] = v; }
    void SetTabChecked(AssignPage p, bool c) override { checked[int(p)] = c; }
    void PostCaptureControl(AssignPage p, bool start) override {
        log.push_back(std::string(Name(p)) + (start ? " start" : " stop"));
    }
    void RemoveCapture() override { log.push_back("remove capture"); }
    void ResetCombination() override {
        log.push_back("reset combo");
        for (int i = 0; i < 4; ++i) entry->setKeyCode(i, 0);
    }
    void RunShowPage(AssignPage p) override {
        log.push_back(std::string("show ") + Name(p));
        switch (p) {
            case AssignPage::Media:
                ShowMediaPage(*entry, *strings);
                break;
            case AssignPage::SingleKey:
                TakeOver(kGroupSingleKey);
                break;
            case AssignPage::Combination:
                TakeOver(kGroupCombination);
                break;
            case AssignPage::Macro:
                // A macro entry with no macro chosen yet, keeping the rest.
                entry->functionKind = kKindMacro;
                entry->functionGroup = kGroupMacro;
                break;
        }
    }
    bool HoldsChoice(AssignPage p) const override { return p != AssignPage::Macro || macroChosen; }
    void TakeOver(uint8_t group) {
        if (entry->functionGroup == group) return;
        std::memset(entry, 0, sizeof *entry);
        entry->functionKind = kKindKeys;
        entry->functionGroup = group;
    }
};

class AssignModelTest : public ::testing::Test {
  protected:
    AssignModelTest() {
        std::memset(&entry, 0, sizeof entry);
        pages.entry = &entry;
        pages.strings = &strings;
    }
    // Opens the dialog on key `key` holding `stored`.
    AssignDialogModel& Open(int key, const KeyEntry& stored) {
        entry = stored;
        model.emplace(entry, key, strings, pages);
        model->Create();
        model->Initialise();
        return *model;
    }
    KeyEntry Factory(int key) {
        KeyEntry e;
        LoadKeyDefault(e, key, strings);
        return e;
    }
    KeyEntry WithGroup(uint8_t group, uint8_t kind = 0, uint16_t code = 0) {
        KeyEntry e;
        std::memset(&e, 0, sizeof e);
        e.functionGroup = group;
        e.functionKind = kind;
        e.keyCode1 = code;
        return e;
    }
    void ExpectOnlyCurrent(AssignPage page) {
        for (AssignPage p : kAssignPages) {
            EXPECT_EQ(pages.visible[int(p)], p == page) << Name(p);
            EXPECT_EQ(pages.checked[int(p)], p == page) << Name(p);
        }
    }

    testing::NumberedStrings strings;
    KeyEntry entry;
    FakePages pages;
    std::optional<AssignDialogModel> model;
};

TEST_F(AssignModelTest, OpensOnThePageOfTheEntrysGroup) {
    struct Case {
        uint8_t group;
        AssignPage page;
        std::vector<std::string> log;
    } cases[] = {
        {kGroupSingleKey, AssignPage::SingleKey, {"combo stop", "single start", "show single"}},
        {kGroupMedia, AssignPage::Media, {"remove capture", "show media"}},
        {kGroupMacro, AssignPage::Macro, {"remove capture", "show macro"}},
        {kGroupCombination, AssignPage::Combination, {"single stop", "combo start", "show combo"}},
        {kGroupFactory, AssignPage::Combination, {"single stop", "combo start", "show combo"}},
        {0, AssignPage::Combination, {"single stop", "combo start", "show combo"}},
        {200, AssignPage::Combination, {"single stop", "combo start", "show combo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.group));
        pages.log.clear();
        Open(7, WithGroup(c.group, 2, 0x04));
        EXPECT_EQ(model->currentPage(), c.page);
        EXPECT_EQ(pages.log, c.log);
        ExpectOnlyCurrent(c.page);
    }
}

TEST_F(AssignModelTest, ChoosingTheCurrentPageDoesNothing) {
    Open(3, WithGroup(kGroupMedia, 0x21, 0x6C));
    pages.log.clear();
    KeyEntry before = entry;
    model->SelectPage(AssignPage::Media);
    EXPECT_TRUE(pages.log.empty());
    EXPECT_EQ(std::memcmp(&before, &entry, sizeof entry), 0);
}

TEST_F(AssignModelTest, EachPageChangeStopsOneCapturingPageBeforeStartingTheOther) {
    Open(7, WithGroup(kGroupMedia, 0xA4, 0x7C));
    pages.log.clear();
    model->SelectPage(AssignPage::SingleKey);
    model->SelectPage(AssignPage::Combination);
    model->SelectPage(AssignPage::Macro);
    EXPECT_EQ(pages.log, (std::vector<std::string>{"combo stop", "single start", "show single",
                                                   "single stop", "combo start", "show combo",
                                                   "remove capture", "show macro"}));
    ExpectOnlyCurrent(AssignPage::Macro);
}

TEST_F(AssignModelTest, MediaThenSingleKeyThenOkStoresNothing) {
    KeyEntry stored = WithGroup(kGroupCombination, kKindKeys, 0x04);
    Open(7, stored);
    model->SelectPage(AssignPage::Media);
    model->SelectPage(AssignPage::SingleKey);
    model->FinishOk();
    EXPECT_FALSE(AcceptsKeyAssignment(entry, 7));
}

TEST_F(AssignModelTest, MediaThenOkStoresTheFirstMediaFunction) {
    Open(7, WithGroup(kGroupSingleKey, kKindKeys, 0x04));
    model->SelectPage(AssignPage::Media);
    model->FinishOk();
    ASSERT_TRUE(AcceptsKeyAssignment(entry, 7));
    EXPECT_EQ(entry.functionKind, 0xA4);
    EXPECT_EQ(entry.functionGroup, kGroupMedia);
    EXPECT_EQ(entry.keyCode1, 0x7C);
    EXPECT_EQ(entry.displayName.str(), u"S1003");
}

TEST_F(AssignModelTest, RestoreDefaultOnKeyZeroEndsOnTheCombinationWithCtrlAndOne) {
    Open(0, WithGroup(kGroupSingleKey, kKindKeys, 0x04));
    pages.log.clear();
    model->RestoreDefault();
    EXPECT_EQ(model->currentPage(), AssignPage::Combination);
    ExpectOnlyCurrent(AssignPage::Combination);
    EXPECT_EQ(pages.log, (std::vector<std::string>{"reset combo", "single stop", "combo start",
                                                   "show combo"}));
    model->FinishOk();
    KeyEntry factory = Factory(0);
    EXPECT_EQ(std::memcmp(&entry, &factory, sizeof entry), 0);
    EXPECT_EQ(entry.keyCode1, 0xE0);
    EXPECT_EQ(entry.keyCode2, 0x1E);
    EXPECT_TRUE(AcceptsKeyAssignment(entry, 0));
}

TEST_F(AssignModelTest, RestoreDefaultOnTheCurrentCombinationKeepsTheDefaultName) {
    Open(2, WithGroup(kGroupCombination, kKindKeys, 0x04));
    pages.log.clear();
    model->RestoreDefault();
    EXPECT_EQ(pages.log, std::vector<std::string>{"reset combo"});
    EXPECT_EQ(entry.displayName.str(), u"S52");
    EXPECT_EQ(entry.keyCode2, 0x20);
}

// Keys 6..20 send no code of their own; their factory function survives the combination
// page's take-over and is what OK hands back, while nothing else has been chosen.
TEST_F(AssignModelTest, RestoreDefaultMakesAKeyWithoutACodeRestorable) {
    for (AssignPage from : {AssignPage::Media, AssignPage::Combination}) {
        SCOPED_TRACE(Name(from));
        Open(9, from == AssignPage::Media ? WithGroup(kGroupMedia, 0x21, 0x6C)
                                          : WithGroup(kGroupCombination, kKindKeys, 0x04));
        pages.log.clear();
        model->RestoreDefault();
        EXPECT_EQ(model->currentPage(), AssignPage::Combination);
        // The page holds its own empty combination, so keys captured next make a combination.
        EXPECT_EQ(pages.log.back(), "show combo");
        EXPECT_EQ(entry.functionGroup, kGroupCombination);
        model->FinishOk();
        KeyEntry factory = Factory(9);
        EXPECT_EQ(std::memcmp(&entry, &factory, sizeof entry), 0);
        EXPECT_TRUE(AcceptsKeyAssignment(entry, 9));
    }
}

TEST_F(AssignModelTest, AChoiceAfterRestoreDefaultWins) {
    // A key captured on the combination page.
    Open(9, WithGroup(kGroupMedia, 0x21, 0x6C));
    model->RestoreDefault();
    entry.keyCode1 = 0x04;
    model->FinishOk();
    EXPECT_EQ(entry.functionGroup, kGroupCombination);
    EXPECT_EQ(entry.keyCode1, 0x04);

    // Another page chosen: its own rules decide, as without the restore.
    Open(9, WithGroup(kGroupMedia, 0x21, 0x6C));
    model->RestoreDefault();
    model->SelectPage(AssignPage::SingleKey);
    model->FinishOk();
    EXPECT_FALSE(AcceptsKeyAssignment(entry, 9));
}

// OK on the macro page with nothing chosen there hands back the key as it was, whatever the
// pages did to the working entry before.
TEST_F(AssignModelTest, OkOnTheMacroPageWithoutAChoiceKeepsTheKey) {
    struct Case {
        const char* what;
        int key;
        KeyEntry stored;
        std::vector<AssignPage> tabs;
    } cases[] = {
        {"factory combination", 2, Factory(2), {AssignPage::Macro}},
        {"after the media page", 2, Factory(2), {AssignPage::Media, AssignPage::Macro}},
        {"single key", 7, WithGroup(kGroupSingleKey, kKindKeys, 0x04), {AssignPage::Macro}},
        {"factory group 9", 9, Factory(9), {AssignPage::Macro}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.key, c.stored);
        for (AssignPage tab : c.tabs) model->SelectPage(tab);
        ASSERT_EQ(entry.functionGroup, kGroupMacro);  // what the page made of it
        model->FinishOk();
        EXPECT_EQ(std::memcmp(&entry, &c.stored, sizeof entry), 0);
    }
    // With a macro chosen the macro entry is what OK hands back.
    Open(2, Factory(2));
    model->SelectPage(AssignPage::Macro);
    pages.macroChosen = true;
    entry.displayName.assign(u"M1");
    model->FinishOk();
    EXPECT_EQ(entry.functionGroup, kGroupMacro);
    EXPECT_EQ(entry.displayName.str(), u"M1");
}

// Leaving a page for another tab and coming back shows what the page held, and OK stores
// that, not an empty function and not the key's old one.
TEST_F(AssignModelTest, ATabSwitchAndBackBringsThePagesFunctionBack) {
    struct Case {
        const char* what;
        KeyEntry stored;
        AssignPage page;
        AssignPage other;
    } cases[] = {
        {"combination", Factory(0), AssignPage::Combination, AssignPage::Media},
        {"combination over the macro page", Factory(0), AssignPage::Combination,
         AssignPage::Macro},
        {"single key", WithGroup(kGroupSingleKey, kKindKeys, 0x04), AssignPage::SingleKey,
         AssignPage::Combination},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(0, c.stored);
        ASSERT_EQ(model->currentPage(), c.page);
        entry.keyCode1 = 0x05;  // a key captured on the page: B
        const KeyEntry held = entry;
        model->SelectPage(c.other);
        ASSERT_NE(std::memcmp(&entry, &held, sizeof entry), 0);
        model->SelectPage(c.page);
        EXPECT_EQ(std::memcmp(&entry, &held, sizeof entry), 0);
        model->FinishOk();
        EXPECT_EQ(entry.keyCode1, 0x05);
        EXPECT_TRUE(AcceptsKeyAssignment(entry, 0));
    }
}

TEST_F(AssignModelTest, RestoreDefaultForgetsWhatThePagesHeld) {
    Open(7, WithGroup(kGroupMedia, 0x21, 0x6C));
    model->SelectPage(AssignPage::SingleKey);
    entry.keyCode1 = 0x05;
    model->SelectPage(AssignPage::Media);
    model->RestoreDefault();
    model->SelectPage(AssignPage::SingleKey);
    EXPECT_EQ(entry.keyCode1, 0);  // the page's own empty function, as on a first visit
}

}  // namespace
}  // namespace orvel
