// SPDX-License-Identifier: MIT
// Where the menus and drop-down lists of the assignment dialogs and the macro manager open, on
// a real X server under a reparenting window manager, after the window was moved: by itself
// (as a drag on its surface does, the pop-up opened before the manager has answered) and by the
// manager. The expected place is worked out here from the window's position as the X server
// reports it and the control rectangles of the skin files.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "config/assign/assign_button.h"
#include "config/assign/assign_pages.h"
#include "config/assign/media_dlg.h"
#include "config/assign/shortcut_dlg.h"
#include "config/macros_ui/macro_manager.h"
#include "config/macros_ui/select_macro_dlg.h"
#include "config/nkey/assign_normal_key.h"
#include "config/nkey/normal_media_dlg.h"
#include "platform/keyboard/mapped_layout.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/skin_file.h"
#include "tests/config/config_fakes.h"
#include "tests/keys/x_server.h"
#include "tests/macros_ui/macro_fakes.h"
#include "tests/support/window_manager.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
const fs::path kSkins = fs::path(ORVEL_BUNDLE_DIR) / "skins";

// Rectangle `key` of section BUTTONPOS of a skin file: "key=image,x,y,width,height".
QRect SkinRect(const char* file, int key) {
    std::ifstream in(kSkins / file);
    std::string line;
    bool inButtons = false;
    const std::string prefix = std::to_string(key) + "=";
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') inButtons = line == "[BUTTONPOS]";
        if (!inButtons || line.rfind(prefix, 0) != 0) continue;
        std::stringstream fields(line.substr(line.find(',') + 1));
        int v[4] = {};
        char comma;
        fields >> v[0] >> comma >> v[1] >> comma >> v[2] >> comma >> v[3];
        return QRect(v[0], v[1], v[2], v[3]);
    }
    ADD_FAILURE() << "no rectangle " << key << " in " << file;
    return {};
}

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) text += buf;
        pclose(p);
    }
    return text;
}

// Where the X server has the window's top-left corner, whatever frame the manager put around it.
QPoint ServerPosition(const QWidget* w) {
    const std::string shell =
        Output("xdotool getwindowgeometry --shell " + std::to_string(w->winId()) + " 2>/dev/null");
    int x = -1, y = -1;
    std::stringstream lines(shell);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
    }
    return {x, y};
}

bool Managed(const QWidget* w) {
    return Output("xprop -id " + std::to_string(w->winId()) + " WM_STATE 2>/dev/null")
               .find("Normal") != std::string::npos;
}

enum class Mover { Nobody, Itself, Manager };

class PopupUnderWindowManagerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"}) {
            if (!testing::ProgramOnPath(tool)) {
                missing_ = std::string(tool) + " is needed for this test";
                return;
            }
        }
        server_ = new testing::XServer("1280x800x24");
        if (!server_->running()) {
            missing_ = "Xvfb did not start";
            return;
        }
        wm_ = new testing::OpenboxSession(server_->display());
        setenv("DISPLAY", server_->display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("WAYLAND_DISPLAY");
        static int argc = 1;
        static char name[] = "assign_popup_x_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;  // before its server goes
        app_ = nullptr;
        delete wm_;
        wm_ = nullptr;
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!missing_.empty()) GTEST_SKIP() << missing_;
        ASSERT_TRUE(wm_->managing()) << "openbox is installed but did not take the screen";
        if (!fs::exists(kSkins / kSkinFunction)) GTEST_SKIP() << "no skins in the bundle";
        layout_ = FixedUsLayout();
    }

    // Generous: a machine running the whole suite, and package builds beside it, can keep the
    // server and the manager from answering for many seconds.
    static constexpr int kPatienceMs = 30000;
    static bool WaitFor(const std::function<bool()>& done) {
        return QTest::qWaitFor(done, kPatienceMs);
    }

    // Shows `window` and waits until the manager has framed it.
    static void ShowManaged(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        ASSERT_TRUE(WaitFor([&] { return Managed(&window); })) << "openbox never managed it";
    }

    static void Move(QWidget& window, QPoint to, Mover mover) {
        if (mover == Mover::Nobody) return;
        if (mover == Mover::Itself) {
            window.move(to);  // the pop-up is opened at once, before the manager's answer
            return;
        }
        testing::RunProgram({"xdotool", "windowmove", std::to_string(window.winId()),
                             std::to_string(to.x()), std::to_string(to.y())});
        ASSERT_TRUE(WaitFor([&] { return window.pos() == to && ServerPosition(&window) == to; }))
            << "the manager did not move the window";
    }

    // Where the menu that a click on `button` opens shows up; the menu is closed unchosen.
    // The menu runs its own loop until it closes; on a loaded machine it may become the active
    // pop-up only some turns of that loop after the click, so it is looked for until it is.
    static QPoint MenuPosition(QAbstractButton* button) {
        QPoint at(-1, -1);
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* menu = QApplication::activePopupWidget();
            if (!menu) return;
            closer.stop();
            at = menu->pos();
            menu->close();
        });
        closer.start(20);
        QTest::mouseClick(button, Qt::LeftButton);
        closer.stop();
        return at;
    }

    // Where the window really is once the manager has had its say about the move.
    static QPoint SettledPosition(const QWidget& window, QPoint wanted) {
        if (wanted.x() < 0) return ServerPosition(&window);  // where the manager placed it
        if (!WaitFor([&] { return ServerPosition(&window) == wanted; }))
            ADD_FAILURE() << "the window did not end where it was moved";
        return ServerPosition(&window);
    }

    static inline std::string missing_;
    static inline testing::XServer* server_ = nullptr;
    static inline testing::OpenboxSession* wm_ = nullptr;
    static inline QApplication* app_ = nullptr;
    testing::NumberedStrings strings_;
    std::unique_ptr<KeyboardLayout> layout_;
};

const struct {
    Mover mover;
    QPoint to;
    const char* name;
} kMoves[] = {
    // A dialog just shown, where the toolkit's own screen mapping still lags behind the frame
    // the manager put around it.
    {Mover::Nobody, {-1, -1}, "shown and never moved"},
    {Mover::Itself, {300, 120}, "moved by itself"},
    {Mover::Manager, {170, 60}, "moved by the window manager"},
};

KeyEntry EntryOfGroup(uint8_t group) {
    KeyEntry e;
    std::memset(&e, 0, sizeof e);
    e.functionKind = group == kGroupMedia ? 0xA4 : kKindKeys;
    e.functionGroup = group;
    e.keyCode1 = group == kGroupMedia ? 0x7C : 0;
    return e;
}

TEST_F(PopupUnderWindowManagerTest, MenusOfTheAssignmentPagesOpenUnderTheirButtons) {
    const QPoint area = SkinRect(kSkinFunction, kAssignKeyPageArea).topLeft();
    const QRect media = SkinRect(kSkinMedia, 1);
    const QRect special = SkinRect(kSkinShortcut, 3);
    for (const auto& move : kMoves) {
        SCOPED_TRACE(move.name);
        CAssignButton onMedia(EntryOfGroup(kGroupMedia), 0, strings_, kSkins, nullptr, nullptr);
        ASSERT_EQ(onMedia.currentPage(), AssignPage::Media);
        ShowManaged(onMedia);
        Move(onMedia, move.to, move.mover);
        auto* mediaPage = static_cast<CMediaDlg*>(onMedia.page(AssignPage::Media));
        const QPoint mediaMenu = MenuPosition(mediaPage->dropDown());
        EXPECT_EQ(mediaMenu,
                  SettledPosition(onMedia, move.to) + area + media.bottomLeft() + QPoint(0, 1));

        CAssignButton onCombination(EntryOfGroup(kGroupCombination), 0, strings_, kSkins, nullptr,
                                    nullptr);
        ShowManaged(onCombination);
        Move(onCombination, move.to, move.mover);
        auto* combo = static_cast<CShortCutDlg*>(onCombination.page(AssignPage::Combination));
        const QPoint specialMenu = MenuPosition(combo->DropDownButton());
        EXPECT_EQ(specialMenu, SettledPosition(onCombination, move.to) + area +
                                   special.bottomLeft() + QPoint(0, 1));
    }
}

TEST_F(PopupUnderWindowManagerTest, MediaMenuOfAnOrdinaryKeyOpensUnderItsButton) {
    const QPoint area = SkinRect(kSkinNkeyFunction, 9).topLeft();
    const QRect media = SkinRect(kSkinMedia, 1);
    for (const auto& move : kMoves) {
        SCOPED_TRACE(move.name);
        CAssignNormalKey dialog(NormalKeyServices{strings_, *layout_, kSkins, [] {}}, 0x7C, 0,
                                nullptr);
        ShowManaged(dialog);
        Move(dialog, move.to, move.mover);
        const QPoint menu = MenuPosition(dialog.mediaPage()->dropDown());
        EXPECT_EQ(menu,
                  SettledPosition(dialog, move.to) + area + media.bottomLeft() + QPoint(0, 1));
    }
}

// A drop-down list is a window of its own that the manager places too: its place is read from
// the server once it has been mapped.
QPoint ListPosition(const QWidget* list) {
    const bool mapped =
        QTest::qWaitFor([&] { return list->isVisible() && ServerPosition(list).x() >= 0; }, 30000);
    EXPECT_TRUE(mapped) << "the list never showed up on the server";
    QTest::qWait(200);  // a manager that re-places the list has done so by now
    return ServerPosition(list);
}

TEST_F(PopupUnderWindowManagerTest, MacroListsOpenUnderTheirButtons) {
    MacroLibrary macros;
    for (const char16_t* name : {u"One", u"Two", u"Three"})
        macros.Append(testing::MacroNamed(name));
    const QPoint area = SkinRect(kSkinFunction, kAssignKeyPageArea).topLeft();
    const QRect button = SkinRect(kSkinMacro, kSelectMacroDropDownKey);
    const QRect name = SkinRect(kSkinMacro2, kMacroKeyNameEdit);
    const fs::path dir = testing::MakeMacroTempDir();
    MacroStore store{dir / "sequence.dat"};
    store.library() = macros;
    for (const auto& move : kMoves) {
        SCOPED_TRACE(move.name);
        CAssignButton dialog(
            EntryOfGroup(kGroupMacro), 0, strings_, kSkins, nullptr, nullptr,
            [&macros](AssignPageHost& host, QWidget* parent, const fs::path& skins) {
                return CreateAssignPagesWithMacros(host, parent, skins, macros);
            });
        ASSERT_EQ(dialog.currentPage(), AssignPage::Macro);
        ShowManaged(dialog);
        Move(dialog, move.to, move.mover);
        auto* page = static_cast<CSelectMacroDlg*>(dialog.page(AssignPage::Macro));
        QTest::mouseClick(page->dropDownButton(), Qt::LeftButton);
        ASSERT_NE(page->dropDown(), nullptr);
        EXPECT_EQ(ListPosition(page->dropDown()),
                  SettledPosition(dialog, move.to) + area + button.bottomLeft() + QPoint(0, 2));
        page->CloseDropDown();

        testing::MacroStrings macroStrings;
        MacroManagerServices services{
            store, macroStrings, *layout_, kSkins, [](int, int) { return true; },
            [] {}, nullptr,      {},       nullptr};
        CMacroManager manager(services, nullptr);
        ShowManaged(manager);
        Move(manager, move.to, move.mover);
        QTest::mouseClick(manager.button(kMacroKeyDropDown), Qt::LeftButton);
        ASSERT_NE(manager.dropDown(), nullptr);
        EXPECT_EQ(ListPosition(manager.dropDown()),
                  SettledPosition(manager, move.to) + name.bottomLeft() + QPoint(-1, 2));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orvel
