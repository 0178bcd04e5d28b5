// SPDX-License-Identifier: MIT
#include "tests/support/in_app_capture_only.h"
#include "tests/support/keyboard_presses.h"
#include "config/macros_ui/macro_manager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <fstream>
#include <iterator>
#include <memory>

#include "config/macros_ui/event_grid.h"
#include "platform/window_messages.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/list_box_ex.h"
#include "skin/skin_file.h"
#include "tests/macros_ui/qt_fixture.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

class MacroManagerTest : public testing::QtTest {
  protected:
    void SetUp() override {
        testing::UseInAppCaptureOnly();
        if (!fs::exists(testing::kSkins / kSkinMacro2)) GTEST_SKIP() << "no skins in the bundle";
        store.path = dir / "sequence.dat";
        layout = FixedUsLayout();
    }
    void TearDown() override {
        manager.reset();
        fs::remove_all(dir);
    }
    CMacroManager& Open() {
        MacroManagerServices s{store,
                               strings,
                               *layout,
                               testing::kSkins,
                               [this](int caption, int text) {
                                   confirms.emplace_back(caption, text);
                                   return confirmAnswer;
                               },
                               [this] { ++keyboards; },
                               &recorder,
                               [this] { return now; },
                               &capture};
        manager = std::make_unique<CMacroManager>(s, nullptr);
        manager->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
        return *manager;
    }
    void Post(uint32_t message, int64_t w = 0, int64_t l = 0) {
        PostWindowMessage(manager.get(), message, w, l);
        QApplication::processEvents();
    }
    // A macro of three events (codes A, B, C pressed, delays 100) as the current macro.
    void LoadThreeEvents() {
        tagElement m = testing::MacroNamed(u"Three");
        for (int i = 0; i < 3; ++i) m.events[i] = {uint8_t(0x04 + i), 1, 100};
        m.eventCount = 3;
        store.library().Append(m);
        Post(WM_LIST_CHOICE, int64_t(store.library().size()) - 1, 3);
    }
    QRect SkinRect(int key) {
        return ToQRect(SkinFile::Load(testing::kSkins, kSkinMacro2).Rect(key));
    }

    fs::path dir = testing::MakeMacroTempDir();
    MacroStore store;
    testing::MacroStrings strings;
    std::unique_ptr<KeyboardLayout> layout;
    RecorderState recorder;
    testing::FakeCapture capture;
    uint32_t now = 5000;
    int keyboards = 0;
    std::vector<std::pair<int, int>> confirms;
    bool confirmAnswer = true;
    std::unique_ptr<CMacroManager> manager;
};

TEST_F(MacroManagerTest, BuiltFromItsSkinWithNoMacroCurrent) {
    CMacroManager& m = Open();
    CGridCtrl* grid = m.grid();
    EXPECT_EQ(grid->geometry(), SkinRect(kMacroKeyGrid));
    EXPECT_EQ(grid->objectName(), "1001");
    EXPECT_EQ(grid->GridRowCount(), 1);
    EXPECT_EQ(grid->CellText(0, 0), "S1022");
    EXPECT_EQ(grid->CellText(0, 2), "S1024");
    EXPECT_EQ(grid->horizontalHeader()->height(), 25);
    EXPECT_EQ(grid->columnWidth(1), 123);
    EXPECT_EQ(grid->columnWidth(2), 123);
    EXPECT_FALSE(m.nameEdit()->isVisible());
    EXPECT_EQ(m.nameEdit()->maxLength(), 50);
    EXPECT_EQ(m.repeatEdit()->maxLength(), 3);
    EXPECT_EQ(m.button(kMacroKeyRecord)->Caption(), "S33");
    for (int key = kMacroKeyRecord; key <= kMacroKeyToBottom; ++key) {
        EXPECT_FALSE(m.button(key)->isEnabled()) << key;
    }
    EXPECT_TRUE(m.button(kMacroKeyNew)->isEnabled());
    // The icon buttons say what they do.
    EXPECT_EQ(m.button(kMacroKeyNew)->toolTip(), "S1341");
    EXPECT_EQ(m.button(kMacroKeyDelete)->toolTip(), "S1342");
    EXPECT_EQ(m.button(kMacroKeyKeyboard)->toolTip(), "S1332");
    EXPECT_TRUE(m.button(kMacroKeyKeyboard)->isEnabled()) << "a starter was given";
}

TEST_F(MacroManagerTest, RecordingThroughCapturedKeys) {
    CMacroManager& m = Open();
    m.button(kMacroKeyNew)->click();
    EXPECT_EQ(m.button(kMacroKeyNameLabel)->Caption(), "M1");
    m.button(kMacroKeyRecord)->click();
    EXPECT_EQ(capture.installs, 1);
    EXPECT_TRUE(m.button(kMacroKeyRecord)->IsChecked());
    EXPECT_EQ(m.button(kMacroKeyRecord)->Caption(), "S1340") << "the button now stops";
    EXPECT_FALSE(m.button(kMacroKeyOk)->isEnabled());
    EXPECT_FALSE(m.grid()->isEnabled());
    EXPECT_TRUE(m.button(kMacroKeyDropDown)->isEnabled());
    EXPECT_TRUE(m.button(kMacroKeyNameLabel)->isEnabled());

    Post(WM_KEY_CAPTURED, 0x41, 0);
    Post(WM_KEY_CAPTURED, 0x41, 0);  // held
    Post(WM_KEY_CAPTURED, 0x41, 0x80);
    CGridCtrl* grid = m.grid();
    ASSERT_EQ(grid->GridRowCount(), 3);
    EXPECT_EQ(grid->CellText(1, 0), "A");
    EXPECT_EQ(grid->CellText(1, 1), QString(QChar(0x2193)));
    EXPECT_EQ(grid->CellText(2, 1), QString(QChar(0x2191)));
    EXPECT_EQ(grid->CellText(1, 2), "50");
    EXPECT_EQ(grid->CellText(2, 2), "0");

    m.button(kMacroKeyRecord)->click();
    EXPECT_EQ(capture.removes, 1);
    EXPECT_EQ(m.button(kMacroKeyRecord)->Caption(), "S33");
    EXPECT_TRUE(m.button(kMacroKeyOk)->isEnabled());
    EXPECT_EQ(store.library()[0].eventCount, 2);
}

TEST_F(MacroManagerTest, OpensOnTheFirstMacroOfALibraryThatHasSome) {
    tagElement first = testing::MacroNamed(u"Jump Shot");
    first.events[0] = {0x2C, 1, 30};
    first.eventCount = 1;
    first.repeatCount = 3;
    store.library().Append(first);
    store.library().Append(testing::MacroNamed(u"Dash"));
    CMacroManager& m = Open();
    EXPECT_EQ(m.button(kMacroKeyNameLabel)->Caption(), "Jump Shot");
    EXPECT_EQ(m.repeatEdit()->text(), "3");
    EXPECT_EQ(m.grid()->GridRowCount(), 2) << "header and the macro's one event";
    for (int key = kMacroKeyRecord; key <= kMacroKeyToBottom; ++key)
        EXPECT_TRUE(m.button(key)->isEnabled()) << key;
    m.button(kMacroKeyRecord)->click();
    EXPECT_EQ(capture.installs, 1) << "ready to record at once";
}

TEST_F(MacroManagerTest, APressOnTheHeaderMakesTheNextRecordingANewList) {
    CMacroManager& m = Open();
    LoadThreeEvents();
    QHeaderView* header = m.grid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(m.grid()->currentRow(), -1);
    m.button(kMacroKeyRecord)->click();
    Post(WM_KEY_CAPTURED, 0x5A, 0);
    m.button(kMacroKeyRecord)->click();
    ASSERT_EQ(m.grid()->GridRowCount(), 2);
    EXPECT_EQ(m.grid()->CellText(1, 0), "Z");
    EXPECT_EQ(store.library()[0].eventCount, 1);
}

TEST_F(MacroManagerTest, TypedDelayGoesToTheRowItWasTypedIntoAndIsLimited) {
    CMacroManager& m = Open();
    LoadThreeEvents();
    CGridCtrl* grid = m.grid();
    grid->setCurrentCell(0, kEventGridDelayColumn);
    grid->editItem(grid->item(0, kEventGridDelayColumn));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("5");
    // Another row is picked: the editor commits while the selection moves on.
    grid->setCurrentCell(1, 0);
    QApplication::processEvents();
    EXPECT_EQ(m.editor().selectedRow(), 2);
    EXPECT_EQ(grid->CellText(1, 2), "10");
    EXPECT_EQ(store.library()[0].events[0].delay, 10);
    EXPECT_EQ(store.library()[0].events[1].delay, 100);
}

TEST_F(MacroManagerTest, DelayTypedBeforeAMoveStaysWithItsEvent) {
    CMacroManager& m = Open();
    LoadThreeEvents();
    CGridCtrl* grid = m.grid();
    grid->setCurrentCell(1, kEventGridDelayColumn);
    grid->editItem(grid->item(1, kEventGridDelayColumn));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("777");
    grid->CommitOpenEditor();        // the button's press takes the focus...
    m.button(kMacroKeyUp)->click();  // ...and its release moves event B up
    QApplication::processEvents();
    EXPECT_EQ(store.library()[0].events[0].code, 0x05);
    EXPECT_EQ(store.library()[0].events[0].delay, 777);
    EXPECT_EQ(store.library()[0].events[1].delay, 100);
}

TEST_F(MacroManagerTest, DelayEditorCommitsWhenItLosesTheFocus) {
    CMacroManager& m = Open();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    LoadThreeEvents();
    CGridCtrl* grid = m.grid();
    grid->setCurrentCell(1, kEventGridDelayColumn);
    grid->editItem(grid->item(1, kEventGridDelayColumn));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->setText("99999");
    m.repeatEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(grid->CellText(2, 2), "65535");
    EXPECT_EQ(store.library()[0].events[1].delay, 65535);
}

// Space, Enter and keypad Enter press the focused button, a toggle included; Escape closes the
// open list first and then the page, as Close does, also from the repeat field.
TEST_F(MacroManagerTest, PressingKeysPressTheFocusedButtonAndEscapeCloses) {
    for (const testing::KeyboardPress& press : testing::kPressingKeys) {
        SCOPED_TRACE(press.name);
        CMacroManager& m = Open();
        m.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
        testing::PressOn(m.button(kMacroKeyNew), press);
        ASSERT_EQ(store.library().size(), 1u);
        testing::PressOn(m.button(kMacroKeyRecordDelays), press);
        EXPECT_TRUE(m.button(kMacroKeyRecordDelays)->IsChecked());
        testing::PressOn(m.button(kMacroKeyDropDown), press);
        EXPECT_NE(m.dropDown(), nullptr);
        QTest::keyClick(&m, Qt::Key_Escape);
        EXPECT_EQ(m.dropDown(), nullptr);
        EXPECT_TRUE(m.isVisible()) << "the first Escape closes only the list";
        testing::PressOn(m.button(kMacroKeyOk), press);
        EXPECT_FALSE(m.isVisible());
        EXPECT_EQ(m.result(), QDialog::Accepted);
        manager.reset();
        store.library().Clear();
    }
    for (bool fromRepeat : {false, true}) {
        CMacroManager& m = Open();
        m.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
        QWidget* target = fromRepeat ? static_cast<QWidget*>(m.repeatEdit()) : m.button(kMacroKeyNew);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(m.isVisible()) << fromRepeat;
        EXPECT_EQ(m.result(), QDialog::Rejected) << fromRepeat;
        manager.reset();
    }
}

TEST_F(MacroManagerTest, CloseFromOutsideEndsLikeCancel) {
    CMacroManager& m = Open();
    CloseOpenMacroManager();
    QApplication::processEvents();
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(m.result(), QDialog::Rejected);
}

TEST_F(MacroManagerTest, CloseFromOutsideWhileRecordingKeepsTheRecordedKeys) {
    CMacroManager& m = Open();
    m.button(kMacroKeyNew)->click();
    m.button(kMacroKeyRecord)->click();
    ASSERT_TRUE(m.editor().recording());
    Post(WM_KEY_CAPTURED, 0x41, 0);
    Post(WM_KEY_CAPTURED, 0x41, 0x80);
    CloseOpenMacroManager();
    QApplication::processEvents();
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(capture.removes, 1);
    MacroLibrary saved;
    LoadMacroLibrary(saved, store.path);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].eventCount, 2);
    EXPECT_EQ(saved[0].events[0].code, 0x04);
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(MacroManagerTest, ViewingAMacroNeverWritesItBack) {
    // Imports and hand-edited files bring what the edits cannot hold: a name over the name
    // edit's 50 characters, a repeat count over 255 (over the repeat edit's three digits).
    const std::u16string longName(60, u'L');
    tagElement m = testing::MacroNamed(longName);
    m.repeatCount = 1000;
    store.library().Append(m);
    ASSERT_TRUE(SaveMacroLibrary(store.library(), store.path));
    const std::string before = FileText(store.path);

    CMacroManager& mm = Open();
    Post(WM_LIST_CHOICE, 0, 3);
    EXPECT_EQ(mm.repeatEdit()->text(), "255");
    EXPECT_EQ(mm.button(kMacroKeyNameLabel)->Caption().size(), 60);
    // Clicks elsewhere commit the name, as any command does.
    QTest::mouseClick(&mm, Qt::LeftButton, {}, QPoint(600, 30));
    mm.button(kMacroKeyRecordDelays)->click();
    QApplication::processEvents();
    EXPECT_EQ(store.library()[0].name.str(), longName);
    EXPECT_EQ(store.library()[0].repeatCount, 1000);
    EXPECT_EQ(FileText(store.path), before);
}

TEST_F(MacroManagerTest, ClearKeepsTheRepeatCount) {
    tagElement m = testing::MacroNamed(u"Seven");
    m.repeatCount = 7;
    m.eventCount = 1;
    m.events[0] = {0x04, 1, 0};
    store.library().Append(m);
    CMacroManager& mm = Open();
    Post(WM_LIST_CHOICE, 0, 3);
    mm.button(kMacroKeyClearEvents)->click();
    QApplication::processEvents();
    EXPECT_EQ(mm.repeatEdit()->text(), "1");
    EXPECT_EQ(store.library()[0].eventCount, 0);
    EXPECT_EQ(store.library()[0].repeatCount, 7);
    MacroLibrary saved;
    LoadMacroLibrary(saved, store.path);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].repeatCount, 7);
}

TEST_F(MacroManagerTest, TheNameTakenWarningKeepsThePageAndAddsNothing) {
    // Whatever the answer, the command behind the warning is not carried out.
    for (bool answer : {true, false}) {
        for (int command : {kMacroKeyCancel, kMacroKeyOk, kMacroKeyNew}) {
            SCOPED_TRACE(::testing::Message() << "answer " << answer << ", command " << command);
            store.library() = MacroLibrary();
            store.library().Append(testing::MacroNamed(u"M1"));
            confirms.clear();
            confirmAnswer = answer;
            CMacroManager& m = Open();
            EXPECT_EQ(m.button(kMacroKeyCancel)->Caption(), "S1200");  // "Close"
            m.button(kMacroKeyNew)->click();
            ASSERT_EQ(store.library().size(), 2u);
            m.button(kMacroKeyNameLabel)->click();
            m.nameEdit()->selectAll();
            QTest::keyClicks(m.nameEdit(), "m1");
            m.button(command)->click();
            QApplication::processEvents();
            EXPECT_EQ(
                confirms,
                (std::vector<std::pair<int, int>>{{str::kWarningCaption, str::kMacroNameTaken}}));
            EXPECT_TRUE(m.isVisible());
            EXPECT_EQ(store.library().size(), 2u);
            EXPECT_EQ(store.library()[1].name.str(), u"M2");
            EXPECT_EQ(m.button(kMacroKeyNameLabel)->Caption(), "M2");
            manager.reset();
        }
    }
}

// A rename whose save fails, committed by OK: the page stays, and OK saves again once the
// file can be written. Close still leaves at once.
TEST_F(MacroManagerTest, OkWhoseSaveFailedKeepsThePageUntilTheLibraryIsSaved) {
    for (int leave : {kMacroKeyOk, kMacroKeyCancel}) {
        SCOPED_TRACE(leave == kMacroKeyOk ? "OK again" : "Close");
        store.library() = MacroLibrary();
        store.library().Append(testing::MacroNamed(u"M1"));
        const fs::path blocked = dir / "blocked";
        std::ofstream(blocked) << "a file where the folder should be";
        store.path = blocked / "sequence.dat";
        CMacroManager& m = Open();
        m.button(kMacroKeyNameLabel)->click();
        m.nameEdit()->selectAll();
        QTest::keyClicks(m.nameEdit(), "Jump");
        m.button(kMacroKeyOk)->click();
        QApplication::processEvents();
        EXPECT_TRUE(m.isVisible());
        EXPECT_EQ(store.library()[0].name.str(), u"Jump");
        fs::remove(blocked);
        m.button(leave)->click();
        QApplication::processEvents();
        EXPECT_FALSE(m.isVisible());
        EXPECT_EQ(m.result(), leave == kMacroKeyOk ? QDialog::Accepted : QDialog::Rejected);
        MacroLibrary saved;
        LoadMacroLibrary(saved, store.path);
        EXPECT_EQ(saved.size(), leave == kMacroKeyOk ? 1u : 0u);
        manager.reset();
        fs::remove_all(blocked);
    }
}

TEST_F(MacroManagerTest, RepeatFieldIsLimitedAsTheUserTypes) {
    CMacroManager& m = Open();
    m.button(kMacroKeyNew)->click();
    CBmpEdit* repeat = m.repeatEdit();
    repeat->selectAll();
    QTest::keyClick(repeat, Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(repeat->text(), "1");  // never empty
    repeat->selectAll();
    QTest::keyClicks(repeat, "300");
    QApplication::processEvents();
    EXPECT_EQ(repeat->text(), "255");
    EXPECT_EQ(store.library()[0].repeatCount, 255);
    repeat->selectAll();
    QTest::keyClicks(repeat, "0");
    QApplication::processEvents();
    EXPECT_EQ(repeat->text(), "1");
}

TEST_F(MacroManagerTest, NameLabelOpensTheEditAndABackgroundClickRenames) {
    CMacroManager& m = Open();
    m.button(kMacroKeyNew)->click();
    m.button(kMacroKeyNameLabel)->click();
    EXPECT_TRUE(m.nameEdit()->isVisible());
    EXPECT_FALSE(m.button(kMacroKeyNameLabel)->isVisible());
    m.nameEdit()->selectAll();
    QTest::keyClicks(m.nameEdit(), " Jump ");
    QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(600, 30));
    EXPECT_FALSE(m.nameEdit()->isVisible());
    EXPECT_EQ(m.button(kMacroKeyNameLabel)->Caption(), "Jump");
    EXPECT_EQ(store.library()[0].name.str(), u"Jump");
}

TEST_F(MacroManagerTest, DropDownButtonTogglesTheListAndAChoiceLoadsTheMacro) {
    testing::AddMacros(store.library(), 3);
    CMacroManager& m = Open();
    m.button(kMacroKeyDropDown)->click();
    DropDownList* list = m.dropDown();
    ASSERT_NE(list, nullptr);
    const QRect name = SkinRect(kMacroKeyNameEdit);
    EXPECT_EQ(list->pos(), m.mapToGlobal(QPoint(name.left() - 1, name.bottom() + 2)));
    EXPECT_EQ(list->size(), QSize(226, 72));
    m.button(kMacroKeyDropDown)->click();
    EXPECT_EQ(m.dropDown(), nullptr);

    m.button(kMacroKeyDropDown)->click();
    ASSERT_NE(m.dropDown(), nullptr);
    m.dropDown()->list()->setCurrentRow(2);  // as a click does
    QApplication::processEvents();
    EXPECT_EQ(m.dropDown(), nullptr);
    EXPECT_EQ(m.editor().currentIndex(), 2);
    EXPECT_EQ(m.button(kMacroKeyNameLabel)->Caption(), "Macro3");
    EXPECT_TRUE(m.button(kMacroKeyRecord)->isEnabled());
}

TEST_F(MacroManagerTest, EmptyLibraryOpensNoListAndDeleteAsksFirst) {
    CMacroManager& m = Open();
    m.button(kMacroKeyDropDown)->click();
    EXPECT_EQ(m.dropDown(), nullptr);
    m.button(kMacroKeyDelete)->click();
    EXPECT_TRUE(confirms.empty());  // nothing to delete
    m.button(kMacroKeyNew)->click();
    m.button(kMacroKeyDelete)->click();
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_TRUE(store.library().empty());
    EXPECT_EQ(m.button(kMacroKeyNameLabel)->Caption(), "");
}

TEST_F(MacroManagerTest, KeyboardButtonStartsTheOnScreenKeyboard) {
    CMacroManager& m = Open();
    m.button(kMacroKeyKeyboard)->click();
    EXPECT_EQ(keyboards, 1);
}

}  // namespace
}  // namespace orvel
