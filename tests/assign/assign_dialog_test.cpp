// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/in_app_capture_only.h"
#include "config/app/child_windows_impl.h"
#include "config/app/config_dlg.h"
#include "config/app/main_dlg.h"
#include "config/assign/assign_button.h"
#include "config/assign/media_dlg.h"
#include "config/assign/open_dialog.h"
#include "config/assign/shortcut_dlg.h"
#include "config/assign/single_key_dlg.h"
#include "platform/window_messages.h"
#include "skin/language_module.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/posted_message.h"
#include "skin/skin_file.h"
#include "tests/config/config_fakes.h"
#include "tests/config/config_window_world.h"
#include "tests/config/qt_app.h"
#include "tests/support/keyboard_presses.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
const fs::path kSkins = fs::path(ORVEL_BUNDLE_DIR) / "skins";

// A child page that logs what reaches it and takes entries over into its own group, as the
// capturing pages do.
class RecordingPage final : public AssignChildPage {
  public:
    RecordingPage(AssignPageHost& host, QWidget* parent, std::string name, uint8_t group,
                  std::vector<std::string>& log)
        : AssignChildPage(host, parent), name_(std::move(name)), group_(group), log_(log) {}

    void ShowPage() override {
        log_.push_back(name_ + " show");
        KeyEntry& e = host_.WorkingEntry();
        if (group_ == 0 || e.functionGroup == group_) return;
        std::memset(&e, 0, sizeof e);
        e.functionKind = kKindKeys;
        e.functionGroup = group_;
    }
    void CloseDropDown() override { log_.push_back(name_ + " close list"); }

  protected:
    bool event(QEvent* event) override {
        if (event->type() != PostedMessageEvent::EventType()) return AssignChildPage::event(event);
        auto* m = static_cast<PostedMessageEvent*>(event);
        if (m->message() == WM_CAPTURE_CONTROL)
            log_.push_back(name_ + " capture " + std::to_string(m->wParam()));
        return true;
    }

  private:
    std::string name_;
    uint8_t group_;
    std::vector<std::string>& log_;
};

class AssignDialogTest : public testing::QtTest {
  protected:
    void SetUp() override {
        testing::UseInAppCaptureOnly();
        if (!fs::exists(kSkins / kSkinFunction)) GTEST_SKIP() << "no skins in the bundle";
    }
    std::unique_ptr<CAssignButton> Open(const KeyEntry& stored, int key) {
        auto make = [this](AssignPageHost& host, QWidget* parent, const fs::path& skins) {
            AssignPages p{};
            p[int(AssignPage::SingleKey)] =
                new RecordingPage(host, parent, "single", kGroupSingleKey, log);
            p[int(AssignPage::Macro)] = new RecordingPage(host, parent, "macro", 0, log);
            p[int(AssignPage::Media)] = new CMediaDlg(host, parent, skins);
            p[int(AssignPage::Combination)] =
                new RecordingPage(host, parent, "combo", kGroupCombination, log);
            return p;
        };
        auto dialog =
            std::make_unique<CAssignButton>(stored, key, strings, kSkins, &registry, nullptr, make);
        QApplication::processEvents();
        return dialog;
    }
    static KeyEntry Entry(uint8_t group, uint8_t kind, uint16_t code) {
        KeyEntry e;
        std::memset(&e, 0, sizeof e);
        e.functionGroup = group;
        e.functionKind = kind;
        e.keyCode1 = code;
        return e;
    }
    static std::vector<bool> CheckedTabs(const CAssignButton& d) {
        std::vector<bool> checked;
        for (AssignPage p : kAssignPages)
            checked.push_back(d.button(kAssignKeyFirstTab + int(p))->IsChecked());
        return checked;
    }

    testing::NumberedStrings strings;
    OpenDialogRegistry registry;
    std::vector<std::string> log;
};

TEST_F(AssignDialogTest, OpensAMediaKeyOnTheMediaPageShowingItsFunction) {
    auto d = Open(Entry(kGroupMedia, 0x21, 0x6C), 4);
    EXPECT_EQ(d->currentPage(), AssignPage::Media);
    EXPECT_TRUE(d->page(AssignPage::Media)->isVisibleTo(d.get()));
    EXPECT_FALSE(d->page(AssignPage::Combination)->isVisibleTo(d.get()));
    EXPECT_EQ(static_cast<CMediaDlg*>(d->page(AssignPage::Media))->dropDown()->Caption(), "S1011");
    EXPECT_EQ(CheckedTabs(*d), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(d->WorkingEntry().functionKind, 0x21);
}

// The dialog says which key it edits and what its two icon buttons do; the on-screen
// keyboard button is greyed where no on-screen keyboard is installed.
TEST_F(AssignDialogTest, TitleAndIconButtonsSayWhatTheyAreFor) {
    const LanguageModule english =
        LanguageModule::Load(fs::path(ORVEL_BUNDLE_DIR) / "lang" / "lan-en.dll");
    const char* saved = getenv("ORVEL_OSK");
    const std::string before = saved ? saved : "";
    struct Case {
        const char* osk;
        bool enabled;
        QString tip;
    } cases[] = {
        {"orvel-no-such-keyboard", false, "No on-screen keyboard is installed"},
        {"/bin/true", true, "Open the on-screen keyboard"},
    };
    for (const Case& c : cases) {
        setenv("ORVEL_OSK", c.osk, 1);
        CAssignButton d(Entry(kGroupSingleKey, kKindKeys, 0x04), 4, english, kSkins, nullptr,
                        nullptr);
        EXPECT_EQ(d.windowTitle(), "Key Assignment - G5");
        EXPECT_EQ(d.button(kAssignKeyOnScreenKeyboard)->isEnabled(), c.enabled) << c.osk;
        EXPECT_EQ(d.button(kAssignKeyOnScreenKeyboard)->toolTip(), c.tip);
        EXPECT_EQ(d.button(kAssignKeyRestore)->toolTip(), "Restore this key's factory function");
        auto* single = static_cast<CSingleKeyDlg*>(d.page(AssignPage::SingleKey));
        EXPECT_EQ(single->Box()->placeholderText(), "Space, Enter or a click here, then the keys");
    }
    if (saved) setenv("ORVEL_OSK", before.c_str(), 1);
    else unsetenv("ORVEL_OSK");
}

TEST_F(AssignDialogTest, TabsHandCaptureOverStopFirstAndEveryCommandClosesTheList) {
    auto d = Open(Entry(kGroupFactory, kKindFactory, 0), 9);
    EXPECT_EQ(log, (std::vector<std::string>{"combo show", "single capture 0", "combo capture 1"}));

    log.clear();
    d->button(kAssignKeyFirstTab + int(AssignPage::SingleKey))->click();
    QApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"macro close list", "single show", "combo capture 0",
                                             "single capture 1"}));
    EXPECT_EQ(CheckedTabs(*d), (std::vector<bool>{true, false, false, false}));

    // The current page's tab clicked again stays the checked one.
    log.clear();
    d->button(kAssignKeyFirstTab + int(AssignPage::SingleKey))->click();
    QApplication::processEvents();
    EXPECT_EQ(log, std::vector<std::string>{"macro close list"});
    EXPECT_EQ(CheckedTabs(*d), (std::vector<bool>{true, false, false, false}));
}

// Space, Enter and keypad Enter press the focused tab or button; Escape is Cancel wherever the
// focus is.
TEST_F(AssignDialogTest, PressingKeysPressTheFocusedControlAndEscapeCancels) {
    const AssignPage single = AssignPage::SingleKey;
    for (const testing::KeyboardPress& press : testing::kPressingKeys) {
        SCOPED_TRACE(press.name);
        auto d = Open(Entry(kGroupMedia, 0xA4, 0x7C), 0);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        testing::PressOn(d->button(kAssignKeyFirstTab + int(single)), press);
        EXPECT_EQ(d->currentPage(), single);
        EXPECT_EQ(CheckedTabs(*d), (std::vector<bool>{true, false, false, false}));
        testing::PressOn(d->button(kAssignKeyOk), press);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    for (int focused : {int(kAssignKeyOk), kAssignKeyFirstTab + int(AssignPage::Media), 0}) {
        SCOPED_TRACE(focused);
        auto d = Open(Entry(kGroupMedia, 0xA4, 0x7C), 0);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        QWidget* target = focused ? static_cast<QWidget*>(d->button(focused)) : d->page(AssignPage::Media);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_EQ(registry.Open(), nullptr) << "withdrawn as on Cancel";
    }
}

TEST_F(AssignDialogTest, DrawsTheTitleOverTheBackground) {
    auto d = Open(Entry(kGroupMedia, 0xA4, 0x7C), 0);
    QImage shot = d->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage background = d->face().background.convertToFormat(QImage::Format_RGB32);
    int white = 0;
    for (int y = 20; y < 50; ++y)
        for (int x = 24; x < 224; ++x)
            if (shot.pixel(x, y) != background.pixel(x, y) && qRed(shot.pixel(x, y)) > 200) ++white;
    EXPECT_GT(white, 0);
}

// Through the application: a click on a programmable key opens the dialog over the window.
class AssignThroughWindowTest : public testing::QtTest, protected testing::ConfigWindowWorld {
  protected:
    AssignThroughWindowTest() : ConfigWindowWorld(kSkins) {}
    void SetUp() override {
        testing::UseInAppCaptureOnly();
        if (!fs::exists(kSkins / kSkinFunction)) GTEST_SKIP() << "no skins in the bundle";
        OpenWindow();
    }

    // Clicks key `key` and runs `inside` once the dialog is up.
    void ClickKey(int key, std::function<void(CAssignButton&)> inside) {
        testing::InsideModal<CAssignButton>(
            [&] { window->mainPage()->programmableKey(key)->click(); }, inside);
    }
    const KeyEntry& Stored(int key) { return StoredKey(key); }
};

TEST_F(AssignThroughWindowTest, MediaTabThenOkStoresTheFirstMediaFunction) {
    ClickKey(6, [](CAssignButton& d) {
        d.button(kAssignKeyFirstTab + int(AssignPage::Media))->click();
        d.button(kAssignKeyOk)->click();
    });
    EXPECT_EQ(Stored(6).functionGroup, kGroupMedia);
    EXPECT_EQ(Stored(6).functionKind, 0xA4);
    EXPECT_EQ(Stored(6).keyCode1, 0x7C);
    EXPECT_EQ(Stored(6).displayName.str(), u"S1003");
}

TEST_F(AssignThroughWindowTest, RestoreDefaultGivesAKeyWithoutACodeItsFactoryFunctionBack) {
    KeyEntry factory = Stored(9);
    ClickKey(9, [](CAssignButton& d) {
        d.button(kAssignKeyFirstTab + int(AssignPage::Media))->click();
        d.button(kAssignKeyOk)->click();
    });
    ASSERT_EQ(Stored(9).functionGroup, kGroupMedia);
    ClickKey(9, [](CAssignButton& d) {
        EXPECT_EQ(d.currentPage(), AssignPage::Media);
        d.button(kAssignKeyRestore)->click();
        EXPECT_EQ(d.currentPage(), AssignPage::Combination);
        d.button(kAssignKeyOk)->click();
    });
    EXPECT_TRUE(testing::SameBytes(&Stored(9), &factory, sizeof factory));
}

// G3 holds its factory combination; the macro tab and OK, with no macro chosen, leave it
// whole: its name, its codes, every byte. So with an empty library and with one to choose from.
TEST_F(AssignThroughWindowTest, TheMacroTabWithoutAChoiceThenOkKeepsTheKey) {
    for (bool withMacro : {false, true}) {
        SCOPED_TRACE(withMacro ? "a macro in the library" : "an empty library");
        if (withMacro) {
            tagElement macro = EmptyMacro();
            macro.name.assign(u"M1");
            macros.library().Append(macro);
        }
        const KeyEntry before = Stored(2);
        ASSERT_EQ(before.keyCode1, 0xE0);
        ClickKey(2, [](CAssignButton& d) {
            d.button(kAssignKeyFirstTab + int(AssignPage::Macro))->click();
            d.button(kAssignKeyOk)->click();
        });
        EXPECT_TRUE(testing::SameBytes(&Stored(2), &before, sizeof before));
        EXPECT_EQ(window->session().edit().keyChanged[0][2], 0);
    }
}

// A key pressed on the combination page, another tab and back: the box shows that key
// again, and it is what OK stores.
TEST_F(AssignThroughWindowTest, ATabSwitchAndBackShowsWhatOkStores) {
    QString shownBefore, shownAfter;
    ClickKey(0, [&](CAssignButton& d) {
        auto* combo = static_cast<CShortCutDlg*>(d.page(AssignPage::Combination));
        QApplication::processEvents();  // the page's capture start
        combo->OnKeyCaptured(0x41, 0);  // A
        shownBefore = combo->Box()->text();
        d.button(kAssignKeyFirstTab + int(AssignPage::Media))->click();
        d.button(kAssignKeyFirstTab + int(AssignPage::Combination))->click();
        QApplication::processEvents();
        shownAfter = combo->Box()->text();
        d.button(kAssignKeyOk)->click();
    });
    EXPECT_FALSE(shownBefore.isEmpty());
    EXPECT_EQ(shownAfter, shownBefore);
    EXPECT_EQ(Stored(0).functionGroup, kGroupCombination);
    EXPECT_EQ(Stored(0).keyCode1, 0x04);
    EXPECT_EQ(Stored(0).keyCode2, 0);
}

TEST_F(AssignThroughWindowTest, TheKeyboardButtonStartsTheOnScreenKeyboard) {
    fs::path program = dir / "osk";
    fs::path mark = dir / "started";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\ntouch '" << mark.string() << "'\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    setenv("ORVEL_OSK", program.c_str(), 1);
    ClickKey(0, [](CAssignButton& d) {
        d.button(kAssignKeyOnScreenKeyboard)->click();
        EXPECT_TRUE(d.isVisible());
        d.button(kAssignKeyCancel)->click();
    });
    unsetenv("ORVEL_OSK");
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(mark); }, 10000));
}

TEST_F(AssignThroughWindowTest, TheCloseRequestEndsTheOpenDialogAsCancel) {
    KeyEntry before = Stored(6);
    ClickKey(6, [this](CAssignButton& d) {
        d.button(kAssignKeyFirstTab + int(AssignPage::Media))->click();
        window->OnMessage(WM_CLOSE_CHILD_DIALOGS, 0, 0);
    });
    EXPECT_TRUE(testing::SameBytes(&Stored(6), &before, sizeof before));
    // With no dialog open the request finds nothing to close.
    window->OnMessage(WM_CLOSE_CHILD_DIALOGS, 0, 0);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace orvel
