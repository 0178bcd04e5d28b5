// SPDX-License-Identifier: MIT
// The macro windows as the application opens them: the assignment dialog's macro tab and the
// macro manager behind the top-level window's button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "tests/support/in_app_capture_only.h"
#include "config/app/child_windows_impl.h"
#include "config/app/config_dlg.h"
#include "config/app/main_dlg.h"
#include "config/assign/assign_button.h"
#include "config/macros_ui/macro_manager.h"
#include "config/macros_ui/select_macro_dlg.h"
#include "platform/window_messages.h"
#include "settings/record_defaults.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/list_box_ex.h"
#include "tests/config/config_fakes.h"
#include "tests/config/config_window_world.h"
#include "tests/macros_ui/qt_fixture.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

class MacroWindowsThroughAppTest : public testing::QtTest {
  protected:
    void SetUp() override {
        testing::UseInAppCaptureOnly();
        if (!fs::exists(testing::kSkins / kSkinMacro2)) GTEST_SKIP() << "no skins in the bundle";
        MakeDefaultRecord(*shared.block, strings);
        window = std::make_unique<CConfigDlg>(
            ConfigServices{shared, agent, file, macros, strings, children, nullptr},
            testing::kSkins);
        window->Start();
        macros.library().Append(testing::MacroNamed(u"Old"));
        window->show();
    }
    void TearDown() override {
        window.reset();
        fs::remove_all(dir);
    }
    // Runs `inside` on the modal window that `open` brings up.
    template <class Dialog>
    void Inside(std::function<void()> open, std::function<void(Dialog&)> inside) {
        testing::InsideModal<Dialog>(open, inside);
    }
    const KeyEntry& Stored(int key) { return window->session().edit().profiles[0].keys[key]; }

    testing::MacroStrings strings;
    testing::FakeShared shared;
    testing::FakeAgent agent;
    testing::FakeFile file;
    fs::path dir = testing::MakeMacroTempDir();
    MacroStore macros{dir / "sequence.dat"};
    AppChildWindows children{strings, testing::kSkins, &macros};
    std::unique_ptr<CConfigDlg> window;
};

TEST_F(MacroWindowsThroughAppTest, AKeyTakesAMacroAndLosesItWhenTheMacroIsRenamed) {
    // However the manager is left, the renamed macro is in the file: the key follows at once.
    enum class Leave { Ok, Close, CloseRequest };
    for (Leave leave : {Leave::Ok, Leave::Close, Leave::CloseRequest}) {
        SCOPED_TRACE(int(leave));
        macros.library()[0].name.assign(u"Old");
        Inside<CAssignButton>([&] { window->mainPage()->programmableKey(6)->click(); },
                              [](CAssignButton& d) {
                                  d.button(kAssignKeyFirstTab + int(AssignPage::Macro))->click();
                                  auto* page =
                                      qobject_cast<CSelectMacroDlg*>(d.page(AssignPage::Macro));
                                  ASSERT_NE(page, nullptr);
                                  page->dropDownButton()->click();
                                  ASSERT_NE(page->dropDown(), nullptr);
                                  page->dropDown()->list()->setCurrentRow(0);
                                  QApplication::processEvents();
                                  EXPECT_EQ(page->dropDownButton()->Caption(), "Old");
                                  d.button(kAssignKeyOk)->click();
                              });
        EXPECT_EQ(Stored(6).functionKind, kKindMacro);
        EXPECT_EQ(Stored(6).displayName.str(), u"Old");
        EXPECT_EQ(window->mainPage()->programmableKey(6)->Caption(), "Old");

        Inside<CMacroManager>([&] { window->button(kKeyMacroManager)->click(); },
                              [&](CMacroManager& m) {
                                  PostWindowMessage(&m, WM_LIST_CHOICE, 0, 3);
                                  QApplication::processEvents();
                                  m.button(kMacroKeyNameLabel)->click();
                                  m.nameEdit()->selectAll();
                                  QTest::keyClicks(m.nameEdit(), "New");
                                  // Any other command commits the name first.
                                  m.button(kMacroKeyRecordDelays)->click();
                                  if (leave == Leave::Ok) m.button(kMacroKeyOk)->click();
                                  if (leave == Leave::Close) m.button(kMacroKeyCancel)->click();
                                  if (leave == Leave::CloseRequest) children.CloseChildDialogs();
                              });
        EXPECT_EQ(macros.library()[0].name.str(), u"New");
        // The key found its macro by name: it is back on its factory function.
        EXPECT_NE(Stored(6).functionKind, kKindMacro);
        EXPECT_TRUE(Stored(6).displayName.empty());
        EXPECT_EQ(window->mainPage()->programmableKey(6)->Caption(), "");
    }
}

TEST_F(MacroWindowsThroughAppTest, TheMacroPageShowsTheKeysMacroAfterAnEarlierOneWasDeleted) {
    macros.library().Append(testing::MacroNamed(u"Second"));
    macros.library().Append(testing::MacroNamed(u"Third"));
    auto choose = [](int row) {
        return [row](CAssignButton& d) {
            d.button(kAssignKeyFirstTab + int(AssignPage::Macro))->click();
            auto* page = qobject_cast<CSelectMacroDlg*>(d.page(AssignPage::Macro));
            ASSERT_NE(page, nullptr);
            if (row >= 0) {
                page->dropDownButton()->click();
                ASSERT_NE(page->dropDown(), nullptr);
                page->dropDown()->list()->setCurrentRow(row);
                QApplication::processEvents();
            }
            d.button(kAssignKeyOk)->click();
        };
    };
    Inside<CAssignButton>([&] { window->mainPage()->programmableKey(6)->click(); }, choose(1));
    ASSERT_EQ(Stored(6).displayName.str(), u"Second");

    // "Old", before the key's macro, is deleted; the warning box is answered with OK.
    Inside<CMacroManager>([&] { window->button(kKeyMacroManager)->click(); },
                          [](CMacroManager& m) {
                              PostWindowMessage(&m, WM_LIST_CHOICE, 0, 3);
                              QApplication::processEvents();
                              QTimer::singleShot(0, [] {
                                  auto* box =
                                      qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                                  ASSERT_NE(box, nullptr);
                                  box->button(QMessageBox::Ok)->click();
                              });
                              m.button(kMacroKeyDelete)->click();
                              m.button(kMacroKeyOk)->click();
                          });
    ASSERT_EQ(macros.library().size(), 2u);
    ASSERT_EQ(Stored(6).displayName.str(), u"Second");  // it still plays its own macro

    QString caption;
    Inside<CAssignButton>([&] { window->mainPage()->programmableKey(6)->click(); },
                          [&](CAssignButton& d) {
                              auto* page =
                                  qobject_cast<CSelectMacroDlg*>(d.page(AssignPage::Macro));
                              ASSERT_EQ(d.currentPage(), AssignPage::Macro);
                              caption = page->dropDownButton()->Caption();
                              d.button(kAssignKeyCancel)->click();
                          });
    EXPECT_EQ(caption, "Second") << "not the macro that moved into its old place";
}

TEST_F(MacroWindowsThroughAppTest, TheAgentsCloseRequestEndsTheManagerLikeCancel) {
    Inside<CMacroManager>([&] { window->button(kKeyMacroManager)->click(); },
                          [this](CMacroManager& m) {
                              m.button(kMacroKeyNew)->click();
                              children.CloseChildDialogs();
                          });
    // Cancel undoes nothing: the new macro is in the library and its file.
    MacroLibrary saved;
    LoadMacroLibrary(saved, macros.path);
    EXPECT_EQ(saved.size(), 2u);
}

}  // namespace
}  // namespace orvel
