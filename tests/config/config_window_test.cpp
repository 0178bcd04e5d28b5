// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "config/app/config_dlg.h"
#include "config/app/main_dlg.h"
#include "config/core/main_page_model.h"
#include "platform/program_folder.h"
#include "platform/window_messages.h"
#include "settings/change_flags.h"
#include "skin/language_module.h"
#include "skin/qt/skin_font.h"
#include "skin/skin_file.h"
#include "settings/record_defaults.h"
#include "tests/config/config_fakes.h"
#include "tests/config/qt_app.h"
#include "tests/support/keyboard_presses.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
using testing::SameBytes;

const fs::path kSkins = fs::path(ORVEL_BUNDLE_DIR) / "skins";

// Key dialogs that apply a test's edit and end with OK.
struct FakeChildWindows final : ChildWindows {
    std::function<bool(KeyEntry&, int)> key = [](KeyEntry&, int) { return false; };
    std::function<bool(uint8_t&, int)> ordinary = [](uint8_t&, int) { return false; };
    int closes = 0;
    bool EditProgrammableKey(QWidget*, KeyEntry& e, int k) override { return key(e, k); }
    bool EditOrdinaryKey(QWidget*, uint8_t& c, int i) override { return ordinary(c, i); }
    bool RunMacroManager(QWidget*) override { return false; }
    void CloseChildDialogs() override { ++closes; }
};

struct FakeChooser final : ProfileFileChooser {
    std::optional<fs::path> answer;
    fs::path offered;  // where the last dialog started
    std::optional<fs::path> Choose(ProfileFileMode, const fs::path& initial) override {
        offered = initial;
        return answer;
    }
};

struct FakeLinkChooser final : LinkChooser {
    std::optional<std::u16string> answer;
    int asked = 0;
    std::optional<std::u16string> Choose() override { return ++asked, answer; }
};

int PositionOf(uint8_t code) {
    return int(std::find(factoryKeyMap.begin(), factoryKeyMap.end(), code) - factoryKeyMap.begin());
}

class ConfigWindowTest : public testing::QtTest {
  protected:
    void SetUp() override {
        if (!fs::exists(kSkins / kSkinConfig)) GTEST_SKIP() << "no skins in the bundle";
        MakeDefaultRecord(*shared.block, strings);
        for (int p = 0; p < kProfileCount; ++p) {
            shared.block->profiles[p].profileName.assign(u"P" + std::u16string(1, u'1' + p));
        }
        window = std::make_unique<CConfigDlg>(
            ConfigServices{shared, agent, file, macros, strings, children, &chooser, &linkChooser},
            kSkins);
        window->setConfirmer([this](int caption, int text) {
            confirms.emplace_back(caption, text);
            return confirmAnswer;
        });
        // An import asks before it replaces a profile: the tests say yes.
        window->setTeller([](const QString&, bool question) { return question; });
        window->Start();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { fs::remove_all(dir); }

    ConfigSession& session() { return window->session(); }
    CBitmapBtn* button(int key) { return window->button(key); }
    // A click as the window system delivers it: through the window, so a mouse grab counts.
    void ClickThroughWindow(QWidget* target) {
        QPoint at = target->mapTo(window.get(), target->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    std::vector<bool> CheckedProfileButtons() {
        std::vector<bool> checked;
        for (int p = 0; p < kProfileCount; ++p) {
            checked.push_back(button(kKeyProfile1 + p)->IsChecked());
        }
        return checked;
    }

    testing::FakeShared shared;
    testing::FakeAgent agent;
    testing::FakeFile file;
    fs::path dir = testing::MakeTempDir();
    MacroStore macros{dir / "sequence.dat"};
    testing::NumberedStrings strings;
    FakeChildWindows children;
    FakeChooser chooser;
    FakeLinkChooser linkChooser;
    bool confirmAnswer = true;
    std::vector<std::pair<int, int>> confirms;
    std::unique_ptr<CConfigDlg> window;
};

TEST_F(ConfigWindowTest, EveryControlSitsAtItsSkinRectangle) {
    SkinFile skin = SkinFile::Load(kSkins, kSkinConfig);
    QImage normal(QString::fromStdString(skin.ImagePath(SkinImage::Normal).string()));
    EXPECT_EQ(window->size(), normal.size());
    EXPECT_EQ(window->windowTitle(), "Orvel");
    EXPECT_TRUE(window->mask().contains(window->rect().center())) << "shaped by the mask";
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
    for (int key = 1; key <= 14; ++key) {
        EXPECT_EQ(button(key)->geometry(), ToQRect(skin.Rect(key))) << key;
    }
    EXPECT_EQ(button(kKeyShowEdit)->geometry(), ToQRect(skin.Rect(kKeyShowEdit)));
    EXPECT_EQ(window->edit(), nullptr) << "the edit field is made when button 18 reveals it";
    EXPECT_EQ(window->staticText()->geometry(), ToQRect(skin.Rect(kKeyStatic)));
    EXPECT_EQ(window->staticText()->Text(), "P1") << "the current profile's name";
    EXPECT_EQ(button(kKeyLink)->geometry(), ToQRect(skin.Rect(kKeyLink)));
    EXPECT_EQ(window->linkText()->geometry(), ToQRect(skin.Rect(kKeyLinkText)));
    EXPECT_EQ(window->stateText()->geometry(), ToQRect(skin.Rect(kKeyState)));
    EXPECT_EQ(window->mainPage()->pos(), ToQRect(skin.Rect(kKeyMainPage)).topLeft());
    EXPECT_EQ(button(kKeyOk)->Caption(), "S8");
    EXPECT_EQ(button(kKeyProfile1 + 4)->Caption(), "P5");
    EXPECT_TRUE(button(kKeyMenu)->Caption().isEmpty());

    SkinFile main = SkinFile::Load(kSkins, kSkinMain);
    for (int k = 0; k < kProgrammableKeyCount; ++k) {
        EXPECT_EQ(window->mainPage()->programmableKey(k)->geometry(), ToQRect(main.Rect(1 + k)));
    }
    for (int i = 0; i < kOrdinaryKeyCount; ++i) {
        EXPECT_EQ(window->mainPage()->ordinaryKey(i)->geometry(), ToQRect(main.Rect(40 + i)));
    }
}

TEST_F(ConfigWindowTest, ButtonEighteenRevealsTheEditField) {
    QTest::mouseClick(button(kKeyShowEdit), Qt::LeftButton);
    ASSERT_NE(window->edit(), nullptr);
    SkinFile skin = SkinFile::Load(kSkins, kSkinConfig);
    EXPECT_EQ(window->edit()->geometry(), ToQRect(skin.Rect(kKeyEdit)));
    EXPECT_EQ(window->edit()->objectName(), "4011");
    EXPECT_EQ(window->edit()->maxLength(), 50);
    EXPECT_TRUE(window->edit()->isVisible());
    EXPECT_TRUE(window->edit()->isEnabled());
    EXPECT_EQ(window->focusWidget(), window->edit());
    EXPECT_FALSE(button(kKeyShowEdit)->isVisible());
    EXPECT_FALSE(button(kKeyShowEdit)->isEnabled());
}

TEST_F(ConfigWindowTest, ProfileButtonThenCancelSavesAndSendsNothing) {
    EXPECT_EQ(CheckedProfileButtons(), (std::vector<bool>{true, false, false, false, false}));
    QTest::mouseClick(button(kKeyProfile1 + 2), Qt::LeftButton);
    EXPECT_EQ(CheckedProfileButtons(), (std::vector<bool>{false, false, true, false, false}));
    QTest::mouseClick(button(kKeyCancel), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(file.writes, 0);
    EXPECT_EQ(shared.writes, 0);
    EXPECT_TRUE(agent.posted.empty());
}

TEST_F(ConfigWindowTest, RestoreAllDefaultsResetsAllFiveAndAppliesWithOne) {
    QTest::mouseClick(button(kKeyProfile1 + 3), Qt::LeftButton);
    QTest::mouseClick(button(kKeyRestore), Qt::LeftButton);
    EXPECT_EQ(confirms, (std::vector<std::pair<int, int>>{{1027, 1026}}));
    for (int p = 0; p < kProfileCount; ++p) {
        EXPECT_TRUE(session().edit().profiles[p].profileName.empty()) << p;
    }
    EXPECT_EQ(CheckedProfileButtons(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(agent.posted, std::vector<uint32_t>{1});
    EXPECT_EQ(shared.block->keyChanged[4][0], 1);
}

TEST_F(ConfigWindowTest, ResetWithProfileTwoKeepsNamesLeavesFiveSendsNothing) {
    for (int p = 0; p < kProfileCount; ++p) session().editForTest().profiles[p].keyMap[3] = 0;
    QTest::mouseClick(button(kKeyProfile1 + 1), Qt::LeftButton);
    confirmAnswer = false;
    QTest::mouseClick(button(kKeyReset), Qt::LeftButton);
    EXPECT_EQ(session().edit().profiles[0].keyMap[3], 0) << "cancelled";
    confirmAnswer = true;
    QTest::mouseClick(button(kKeyReset), Qt::LeftButton);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(session().edit().profiles[p].keyMap[3], factoryKeyMap[3]) << p;
        EXPECT_EQ(session().edit().profiles[p].profileName.str(),
                  u"P" + std::u16string(1, u'1' + p));
    }
    EXPECT_EQ(session().edit().profiles[4].keyMap[3], 0);
    EXPECT_TRUE(agent.posted.empty());
    EXPECT_EQ(file.writes, 0);
}

// Space, Enter and keypad Enter press whatever has the focus: a profile, a programmable key,
// the program link. Neither Enter nor Escape closes the window on its own.
TEST_F(ConfigWindowTest, SpaceAndEnterPressTheFocusedButtonAndNoKeyClosesTheWindow) {
    int keyOpened = -1;
    children.key = [&](KeyEntry&, int k) { return keyOpened = k, false; };
    for (const testing::KeyboardPress& press : testing::kPressingKeys) {
        SCOPED_TRACE(press.name);
        auto pressOn = [&](QWidget* target) { testing::PressOn(target, press); };
        pressOn(button(kKeyProfile1 + 2));
        EXPECT_EQ(session().edit().currentProfile, 2);
        EXPECT_EQ(CheckedProfileButtons(), (std::vector<bool>{false, false, true, false, false}));
        pressOn(button(kKeyProfile1));
        EXPECT_EQ(session().edit().currentProfile, 0);

        keyOpened = -1;
        pressOn(window->mainPage()->programmableKey(0));
        EXPECT_EQ(keyOpened, 0);

        const int asked = linkChooser.asked;
        pressOn(button(kKeyLink));
        EXPECT_EQ(linkChooser.asked, asked + 1);
    }
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(window.get(), key);
        QTest::keyClick(window->mainPage(), key);
        QApplication::processEvents();
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(agent.posted.empty());
    EXPECT_EQ(file.writes, 0);
}

// The keyboard starts on the profile being edited, and Tab passes over keys that open nothing.
TEST_F(ConfigWindowTest, FocusStartsOnTheCurrentProfileAndSkipsDeadKeys) {
    EXPECT_EQ(QApplication::focusWidget(), button(kKeyProfile1));

    shared.block->currentProfile = 3;
    CConfigDlg second(ConfigServices{shared, agent, file, macros, strings, children, &chooser,
                                     &linkChooser},
                      kSkins);
    second.Start();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    second.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(second.focusWidget(), second.button(kKeyProfile1 + 3));

    int dead = 0;
    for (int i = 0; i < kOrdinaryKeyCount; ++i) {
        if (IsRemappableKey(i)) continue;
        ++dead;
        EXPECT_EQ(second.mainPage()->ordinaryKey(i)->focusPolicy(), Qt::NoFocus) << i;
    }
    EXPECT_GT(dead, 0);
    // A whole round of Tab from the profile button meets none of them.
    QWidget* start = second.focusWidget();
    for (int step = 0; step < 400; ++step) {
        QTest::keyClick(second.focusWidget(), Qt::Key_Tab);
        QWidget* now = second.focusWidget();
        ASSERT_NE(now, nullptr);
        for (int i = 0; i < kOrdinaryKeyCount; ++i) {
            if (!IsRemappableKey(i)) {
                ASSERT_NE(now, second.mainPage()->ordinaryKey(i)) << i;
            }
        }
        if (now == start) break;
    }
    EXPECT_EQ(second.focusWidget(), start) << "Tab came back round";
}

TEST_F(ConfigWindowTest, WhileBusyClicksMoveTheWindowInsteadOfPressingButtons) {
    QTest::mouseClick(button(kKeyApply), Qt::LeftButton);
    ASSERT_TRUE(session().busy());
    EXPECT_FALSE(button(kKeyOk)->isEnabled());
    EXPECT_EQ(QWidget::mouseGrabber(), window.get());

    ClickThroughWindow(button(kKeyCancel));
    ClickThroughWindow(button(kKeyProfile1 + 4));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(session().edit().currentProfile, 0);

    // A drag anywhere moves the window.
    QPoint start = window->pos();
    QPoint at = button(kKeyCancel)->geometry().center();
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseMove(window->windowHandle(), at + QPoint(30, 20));
    // The window followed the pointer, so the pointer is back at `at` in its coordinates.
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));

    window->OnMessage(WM_APPLY_DONE, 0, 0);
    EXPECT_FALSE(session().busy());
    EXPECT_TRUE(button(kKeyOk)->isEnabled());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ClickThroughWindow(button(kKeyProfile1 + 4));
    EXPECT_EQ(session().edit().currentProfile, 4) << "buttons react again";
}

TEST_F(ConfigWindowTest, SettingsChangedDiscardsEditsAndShowsTheAgentsProfile) {
    QTest::mouseClick(button(kKeyProfile1 + 1), Qt::LeftButton);
    session().editForTest().profiles[1].keyMap[0] = 0;
    shared.block->currentProfile = 3;
    window->OnMessage(WM_SETTINGS_CHANGED, 0, 0);
    EXPECT_TRUE(SameBytes(&session().edit(), shared.block.get(), sizeof(SettingsRecord)));
    EXPECT_EQ(CheckedProfileButtons(), (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(ConfigWindowTest, AgentsCloseRequestsCloseChildrenThenTheWindow) {
    window->OnMessage(WM_CLOSE_CHILD_DIALOGS, 0, 0);
    EXPECT_EQ(children.closes, 1);
    window->OnMessage(WM_CLOSE, 0, 0);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

// --- the main page ---

TEST_F(ConfigWindowTest, KeyClickWithoutCodeOutsideMacrosIsDropped) {
    CMainDlg* page = window->mainPage();
    children.key = [](KeyEntry& e, int) {
        e.functionKind = kKindKeys;
        e.functionGroup = kGroupSingleKey;
        e.keyCode1 = 0;
        e.displayName.assign(u"Dropped");
        return true;
    };
    QTest::mouseClick(page->programmableKey(6), Qt::LeftButton);
    EXPECT_EQ(page->programmableKey(6)->Caption(), "S56");
    children.key = [](KeyEntry& e, int) {
        e.functionKind = kKindKeys;
        e.functionGroup = kGroupSingleKey;
        e.keyCode1 = 0x04;
        e.displayName.assign(u"A");
        return true;
    };
    QTest::mouseClick(page->programmableKey(6), Qt::LeftButton);
    EXPECT_EQ(page->programmableKey(6)->Caption(), "A");
    EXPECT_EQ(session().edit().keyChanged[0][6], 1);
}

TEST_F(ConfigWindowTest, RemapBackToFactoryRestoresPicturesWhileFlagFollowsCommitted) {
    CMainDlg* page = window->mainPage();
    const int q = PositionOf(0x14), w = PositionOf(0x1A);  // keys of the matrix
    session().editForTest().profiles[0].keyMap[q] = 0x04;
    session().editForTest().profiles[0].keyMap[w] = 0x05;
    QTest::mouseClick(button(kKeyApply), Qt::LeftButton);
    window->OnMessage(WM_APPLY_DONE, 0, 0);
    QTest::mouseClick(button(kKeyProfile1), Qt::LeftButton);  // refreshes the page
    ASSERT_TRUE(page->ShowsRemapped(q));

    children.ordinary = [](uint8_t& code, int i) { return code = factoryKeyMap[i], true; };
    QTest::mouseClick(page->ordinaryKey(q), Qt::LeftButton);
    EXPECT_FALSE(page->ShowsRemapped(q));
    EXPECT_TRUE(page->ShowsRemapped(w));
    EXPECT_EQ(session().edit().keyMapChanged[0], 1);
}

TEST_F(ConfigWindowTest, AllZeroKeyMapShowsEveryKeyRemapped) {
    shared.block->currentProfile = 2;
    std::fill(std::begin(shared.block->profiles[2].keyMap),
              std::end(shared.block->profiles[2].keyMap), 0);
    shared.block->profiles[2].keys[0].displayName.clear();
    window->OnMessage(WM_SETTINGS_CHANGED, 0, 0);
    for (int i = 0; i < kOrdinaryKeyCount; ++i) {
        // Keys the keyboard cannot remap keep their dimmed look whatever the record holds.
        EXPECT_EQ(window->mainPage()->ShowsRemapped(i), IsRemappableKey(i)) << i;
    }
    EXPECT_TRUE(window->mainPage()->programmableKey(0)->Caption().isEmpty());
    EXPECT_EQ(window->mainPage()->programmableKey(1)->Caption(), "S51");
}

TEST_F(ConfigWindowTest, CapsLockOpensNothingAndSaysWhyWhileAOpensItsPage) {
    CMainDlg* page = window->mainPage();
    std::vector<int> opened;
    children.ordinary = [&](uint8_t&, int i) { return opened.push_back(i), false; };
    const int caps = PositionOf(0x39), a = PositionOf(0x04);
    EXPECT_EQ(page->ordinaryKey(caps)->toolTip(), "S1262");
    EXPECT_TRUE(page->ordinaryKey(a)->toolTip().isEmpty());
    EXPECT_EQ(page->ordinaryKey(caps)->RestingImage().cacheKey(),
              page->ordinaryKey(caps)->Images().disabled.cacheKey());
    QTest::mouseClick(page->ordinaryKey(caps), Qt::LeftButton);
    QTest::mouseClick(page->ordinaryKey(a), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<int>{a});
}

// --- the profile bar ---

TEST_F(ConfigWindowTest, NameEditEnterKeepsEscapeRestoresLeavingKeeps) {
    // The field opens on the stored name, selected, so typing replaces it.
    auto rename = [&](const QString& stored, const QString& typed, Qt::Key end) {
        QTest::mouseClick(button(kKeyShowEdit), Qt::LeftButton);
        EXPECT_EQ(window->edit()->selectedText(), stored);
        QTest::keyClicks(window->edit(), typed);
        if (end != Qt::Key_unknown) QTest::keyClick(window->edit(), end);
    };
    rename("P1", "  Racing Car  ", Qt::Key_Return);
    EXPECT_FALSE(window->edit()->isVisible());
    EXPECT_TRUE(button(kKeyShowEdit)->isVisible());
    EXPECT_EQ(button(kKeyProfile1)->Caption(), "Racing Car");
    EXPECT_EQ(window->staticText()->Text(), "Racing Car");

    rename("Racing Car", "Other", Qt::Key_Escape);
    EXPECT_EQ(button(kKeyProfile1)->Caption(), "Racing Car");
    EXPECT_TRUE(window->isVisible()) << "Escape in the field does not close the window";

    // Typed, then another profile chosen: the name goes to the profile it was typed for.
    rename("Racing Car", "Drift", Qt::Key_unknown);
    QTest::mouseClick(button(kKeyProfile1 + 1), Qt::LeftButton);
    EXPECT_EQ(session().edit().profiles[0].profileName.str(), u"Drift");
    EXPECT_EQ(window->staticText()->Text(), "P2");

    // Cleared: the numbered default comes back.
    QTest::mouseClick(button(kKeyShowEdit), Qt::LeftButton);
    window->edit()->clear();
    QTest::keyClick(window->edit(), Qt::Key_Enter);
    EXPECT_EQ(button(kKeyProfile1 + 1)->Caption(), "S2");

    QTest::mouseClick(button(kKeyApply), Qt::LeftButton);
    EXPECT_EQ(shared.block->profiles[0].profileName.str(), u"Drift");
    EXPECT_EQ(file.content->profiles[0].profileName.str(), u"Drift");
    window->OnMessage(WM_APPLY_DONE, 0, 0);

    // The agent switches profiles while a name is typed: the name stays with its profile.
    rename("", "Tour", Qt::Key_unknown);
    shared.block->currentProfile = 3;
    window->OnMessage(WM_SETTINGS_CHANGED, 0, 0);
    QTest::keyClick(window->edit(), Qt::Key_Return);
    EXPECT_EQ(session().edit().profiles[1].profileName.str(), u"Tour");
    EXPECT_EQ(button(kKeyProfile1 + 1)->Caption(), "Tour");
    EXPECT_EQ(window->staticText()->Text(), "P4");
}

TEST_F(ConfigWindowTest, NameEditEndedFromTheKeyboardGivesTheFocusBackToThePencil) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (Qt::Key end : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::mouseClick(button(kKeyShowEdit), Qt::LeftButton);
        ASSERT_TRUE(window->edit()->hasFocus());
        QTest::keyClick(window->edit(), end);
        EXPECT_EQ(QApplication::focusWidget(), button(kKeyShowEdit)) << end;
    }
}

TEST_F(ConfigWindowTest, LinkButtonStoresTheChoiceNotForProfileFive) {
    linkChooser.answer = u"racer";
    QTest::mouseClick(button(kKeyLink), Qt::LeftButton);
    EXPECT_EQ(window->linkText()->Text(), "S1251 racer");
    linkChooser.answer.reset();  // cancelled: the link stays
    QTest::mouseClick(button(kKeyLink), Qt::LeftButton);
    EXPECT_EQ(session().edit().profiles[0].linkedProgram.str(), u"racer");
    linkChooser.answer = u"";  // "None"
    QTest::mouseClick(button(kKeyLink), Qt::LeftButton);
    EXPECT_EQ(window->linkText()->Text(), "S1252");

    QTest::mouseClick(button(kKeyProfile1 + 4), Qt::LeftButton);
    EXPECT_EQ(window->linkText()->Text(), "S1253");
    EXPECT_FALSE(button(kKeyLink)->isEnabled());
    EXPECT_EQ(linkChooser.asked, 3);
}

TEST_F(ConfigWindowTest, KeyboardLeavingKeepsTheWindowAndItsEdits) {
    EXPECT_EQ(agent.stateQueries, 1);
    window->OnMessage(WM_KEYBOARD_STATE, kKeyboardPresent, 0);
    EXPECT_EQ(window->stateText()->Text(), "S1254");
    session().RenameProfile(0, u"Kept");
    window->OnMessage(WM_CLOSE_CHILD_DIALOGS, 0, 0);
    window->OnMessage(WM_KEYBOARD_STATE, kKeyboardAbsent, 0);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(children.closes, 1);
    EXPECT_EQ(window->stateText()->Text(), "S1255");
    EXPECT_EQ(button(kKeyProfile1)->Caption(), "Kept");
    QTest::mouseClick(button(kKeyOk), Qt::LeftButton);
    EXPECT_EQ(shared.block->profiles[0].profileName.str(), u"Kept");
}

// --- the menu ---

TEST_F(ConfigWindowTest, ExportThenImportFromTheMenu) {
    session().editForTest().profiles[1].linkedProgram.assign(u"game");
    session().editForTest().profiles[1].keys[2].displayName.assign(u"Two");
    QTest::mouseClick(button(kKeyProfile1 + 1), Qt::LeftButton);
    chooser.answer = dir / "p.gkp";
    window->RunMenuCommand(kMenuExportCommand);
    QTest::mouseClick(button(kKeyProfile1 + 3), Qt::LeftButton);
    window->RunMenuCommand(kMenuImportCommand);
    EXPECT_TRUE(SameBytes(&session().edit().profiles[3], &session().edit().profiles[1],
                          sizeof(tagPROFILE)));
    EXPECT_EQ(window->mainPage()->programmableKey(2)->Caption(), "Two");
    EXPECT_EQ(CheckedProfileButtons(), (std::vector<bool>{false, false, false, true, false}));

    chooser.answer.reset();  // cancelled: nothing happens
    session().editForTest().profiles[3].keyMap[0] = 0;
    window->RunMenuCommand(kMenuImportCommand);
    EXPECT_EQ(session().edit().profiles[3].keyMap[0], 0);
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// The window swallows Enter for itself, not for the file dialogs it opens.
TEST_F(ConfigWindowTest, EnterInTheExportDialogSaves) {
    testing::FakeShared s;
    MakeDefaultRecord(*s.block, strings);
    CConfigDlg own(ConfigServices{s, agent, file, macros, strings, children, nullptr}, kSkins);
    own.Start();
    own.show();
    fs::path target = dir / "typed.gkp";
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(target.string()));
        QTest::keyClick(name, Qt::Key_Return);
    });
    own.RunMenuCommand(kMenuExportCommand);
    EXPECT_EQ(fs::file_size(target), kProfileSize);
}


// Export proposes the profile's name (or "Profile N") as a file in the user's folder, never a
// bare extension, which would be a hidden file.
TEST_F(ConfigWindowTest, ExportProposesTheProfilesNameInTheUsersFolder) {
    const fs::path ownFolder = ProgramFolder();
    OverrideProgramFolder(dir);
    const LanguageModule english =
        LanguageModule::Load(fs::path(ORVEL_BUNDLE_DIR) / "lang" / "lan-en.dll");
    testing::FakeShared s;
    MakeDefaultRecord(*s.block, english);
    s.block->profiles[1].profileName.assign(u"Race/Night: 2");
    FakeChooser own;
    {
        CConfigDlg w(ConfigServices{s, agent, file, macros, english, children, &own}, kSkins);
        w.Start();
        w.RunMenuCommand(kMenuExportCommand);
        EXPECT_EQ(own.offered, ConfigFolder() / "Profile 1.gkp");
        QTest::mouseClick(w.button(kKeyProfile1 + 1), Qt::LeftButton);
        w.RunMenuCommand(kMenuExportCommand);
        EXPECT_EQ(own.offered, ConfigFolder() / "Race_Night_ 2.gkp");
    }
    // Qt's own dialog, and Enter: the proposed file is written.
    CConfigDlg w(ConfigServices{s, agent, file, macros, english, children, nullptr}, kSkins);
    w.Start();
    QTest::mouseClick(w.button(kKeyProfile1 + 1), Qt::LeftButton);
    QString offered;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        offered = name->text();
        QTest::keyClick(name, Qt::Key_Return);
    });
    w.RunMenuCommand(kMenuExportCommand);
    EXPECT_EQ(offered, "Race_Night_ 2.gkp");
    std::error_code ec;
    EXPECT_EQ(fs::file_size(ConfigFolder() / "Race_Night_ 2.gkp", ec), kProfileSize);
    EXPECT_FALSE(fs::exists(ConfigFolder() / ".gkp"));
    OverrideProgramFolder(ownFolder);
}

// A skin made before the bar existed: the bar's controls take the shipped rectangles, and the
// link chooser is reached with a click as usual.
TEST_F(ConfigWindowTest, SkinWithoutTheBarsKeysGetsTheShippedBar) {
    const fs::path skins = dir / "old-skins";
    fs::copy(kSkins, skins, fs::copy_options::recursive);
    std::string text;
    {
        std::ifstream in(kSkins / kSkinConfig);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("21=", 0) && line.rfind("22=", 0) && line.rfind("23=", 0))
                text += line + "\n";
    }
    std::ofstream(skins / kSkinConfig, std::ios::trunc) << text;
    ASSERT_FALSE(SkinFile::Load(skins, kSkinConfig).HasPosition(kKeyLink));

    CConfigDlg w(ConfigServices{shared, agent, file, macros, strings, children, &chooser,
                                &linkChooser},
                 skins);
    w.Start();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The shipped skin_Config.ini's rectangles (data/skins/config.layout).
    EXPECT_EQ(w.button(kKeyLink)->geometry(), QRect(16, 476, 170, 36));
    EXPECT_EQ(w.linkText()->geometry(), QRect(204, 476, 520, 36));
    EXPECT_EQ(w.stateText()->geometry(), QRect(752, 476, 354, 36));
    QTest::mouseClick(w.button(kKeyLink), Qt::LeftButton);
    EXPECT_EQ(linkChooser.asked, 1);
}

// An import shows why a file is refused, or which profile a good one brings and asks first.
TEST_F(ConfigWindowTest, ImportTellsWhyAndAsksBeforeReplacing) {
    const LanguageModule english =
        LanguageModule::Load(fs::path(ORVEL_BUNDLE_DIR) / "lang" / "lan-en.dll");
    testing::FakeShared s;
    MakeDefaultRecord(*s.block, english);
    s.block->profiles[1].profileName.assign(u"Raid Night");
    FakeChooser own;
    CConfigDlg w(ConfigServices{s, agent, file, macros, english, children, &own}, kSkins);
    std::vector<std::pair<QString, bool>> told;
    bool answer = false;
    w.setTeller([&](const QString& text, bool question) {
        told.emplace_back(text, question);
        return answer;
    });
    w.Start();
    QTest::mouseClick(w.button(kKeyProfile1 + 1), Qt::LeftButton);
    own.answer = dir / "raid.gkp";
    w.RunMenuCommand(kMenuExportCommand);
    ASSERT_TRUE(told.empty()) << "an export asks nothing";

    std::ofstream(dir / "notes.gkp", std::ios::binary) << "14 bytes here.";
    own.answer = dir / "notes.gkp";
    QTest::mouseClick(w.button(kKeyProfile1 + 3), Qt::LeftButton);
    SettingsRecord before = w.session().edit();
    w.RunMenuCommand(kMenuImportCommand);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "This file is not a profile: a profile file holds exactly 20864 "
                             "bytes, this one 14.");
    EXPECT_FALSE(told[0].second) << "a refusal only tells";
    EXPECT_TRUE(SameBytes(&before, &w.session().edit(), sizeof before));

    told.clear();
    own.answer = dir / "raid.gkp";
    w.RunMenuCommand(kMenuImportCommand);  // the user cancels
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "Replace profile 4 with the profile \"Raid Night\" from this file?");
    EXPECT_TRUE(told[0].second);
    EXPECT_TRUE(SameBytes(&before, &w.session().edit(), sizeof before)) << "cancelled";

    answer = true;
    w.RunMenuCommand(kMenuImportCommand);
    EXPECT_EQ(w.session().edit().profiles[3].profileName.str(), u"Raid Night");
    EXPECT_EQ(w.session().edit().importedProfile[3], 1);
}

// The keyboard picture's tooltips name the programmable keys' numbers and functions, and the
// targets of remapped keys; a caption too long for its key gets smaller before it is cut.
TEST_F(ConfigWindowTest, KeysSayWhatTheyDo) {
    const LanguageModule english =
        LanguageModule::Load(fs::path(ORVEL_BUNDLE_DIR) / "lang" / "lan-en.dll");
    testing::FakeShared s;
    MakeDefaultRecord(*s.block, english);
    KeyEntry& g3 = s.block->profiles[0].keys[2];
    g3.functionKind = 0x24;
    g3.functionGroup = kGroupMedia;
    g3.keyCode1 = 0x6E;
    g3.displayName.assign(u"Volume Up");
    int a = -1;
    for (int i = 0; i < kOrdinaryKeyCount; ++i)
        if (factoryKeyMap[std::size_t(i)] == 0x04) a = i;
    ASSERT_GE(a, 0);
    s.block->profiles[0].keyMap[a] = 0x05;
    FakeChooser own;
    CConfigDlg w(ConfigServices{s, agent, file, macros, english, children, &own}, kSkins);
    w.Start();
    CMainDlg* page = w.mainPage();
    EXPECT_EQ(page->programmableKey(2)->toolTip(), "G3: Volume Up");
    EXPECT_EQ(page->programmableKey(0)->toolTip(), "G1: Ctrl+1");
    EXPECT_EQ(page->programmableKey(9)->toolTip(), "G10: factory function");
    EXPECT_EQ(page->ordinaryKey(a)->toolTip(), "A -> B");
    EXPECT_EQ(page->ordinaryKey(a + 1)->toolTip(), "") << "a key that sends its own code";

    CBitmapBtn* key = page->programmableKey(2);
    const double full = key->ShownCaptionSize();
    EXPECT_GT(full, kSkinFontFloor) << "\"Volume Up\" fits G3 in the skin face";
    key->SetCaption("Volume Up Volume Up");
    EXPECT_LT(key->ShownCaptionSize(), full) << "shrinks to fit";
    key->SetCaption(QString(60, 'W'));
    EXPECT_EQ(key->ShownCaptionSize(), kSkinFontFloor) << "no smaller than the floor";
}

}  // namespace
}  // namespace orvel
