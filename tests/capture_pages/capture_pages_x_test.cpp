// SPDX-License-Identifier: MIT
// The single-key page on a real X server: keys typed while it captures become the key's
// function, named on the server's current layout.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <memory>

#include "config/assign/shortcut_dlg.h"
#include "config/assign/single_key_dlg.h"
#include "fake_host.h"
#include "platform/keyboard/key_capture.h"
#include "platform/window_messages.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/posted_message.h"
#include "skin/skin_file.h"
#include "tests/keys/x_server.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
const fs::path kSkins = fs::path(ORVEL_BUNDLE_DIR) / "skins";

class SingleKeyOnXTest : public ::testing::Test {
  protected:
    // One server and one application on it for the whole binary: Qt picks its platform once.
    static void SetUpTestSuite() {
        if (!testing::ProgramOnPath("Xvfb") || !testing::ProgramOnPath("xdotool")) return;
        server_ = new testing::XServer("640x480x24");
        if (!server_->running()) return;
        setenv("DISPLAY", server_->display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("WAYLAND_DISPLAY");
        static int argc = 1;
        static char name[] = "capture_pages_x_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;  // before its server goes
        app_ = nullptr;
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!app_) GTEST_SKIP() << "Xvfb and xdotool are needed for this test";
        if (!fs::exists(kSkins / kSkinKey)) GTEST_SKIP() << "no skins in the bundle";
        SetKeyCaptureBackends(SystemKeyCaptureBackends());
    }
    void TearDown() override { RemoveKeyCapture(); }

    static int Type(const char* key) {
        return testing::RunProgram({"xdotool", "key", "--delay", "1", key});
    }
    // Lets the page take reports until `done`; the bound only keeps a broken run from hanging.
    static bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20000); }

    static inline testing::XServer* server_ = nullptr;
    static inline QApplication* app_ = nullptr;
    testing::FakeHost host;
};

TEST_F(SingleKeyOnXTest, TypedKeyBecomesTheFunction) {
    host.entry.functionGroup = kGroupMedia;
    CSingleKeyDlg page(host, nullptr, kSkins);
    page.show();
    page.ShowPage();
    PostWindowMessage(&page, WM_CAPTURE_CONTROL, 1);
    ASSERT_TRUE(WaitFor([&] { return page.IsCapturing(); }));

    // Each key pressed and let go is one capture, started by activating the field.
    page.ActivateField();
    ASSERT_EQ(Type("b"), 0);
    EXPECT_TRUE(WaitFor([&] { return host.entry.keyCode1 == 0x05; }));
    EXPECT_EQ(host.entry.functionGroup, kGroupSingleKey);
    EXPECT_EQ(host.entry.displayName.str(), u"B");
    EXPECT_EQ(page.Box()->text(), "B");
    EXPECT_TRUE(WaitFor([&] { return !page.IsListening(); }));

    page.ActivateField();
    ASSERT_EQ(Type("KP_Enter"), 0);
    EXPECT_TRUE(WaitFor([&] { return host.entry.keyCode1 == 0x58; }));
    EXPECT_EQ(page.Box()->text(), "Num_Enter");

    PostWindowMessage(&page, WM_CAPTURE_CONTROL, 0);
    ASSERT_TRUE(WaitFor([&] { return !page.IsCapturing(); }));
}

TEST_F(SingleKeyOnXTest, NamesFollowTheServerLayout) {
    ASSERT_EQ(testing::RunProgram({"setxkbmap", "-display", server_->display(), "fr"}), 0)
        << server_->Log();
    CSingleKeyDlg page(host, nullptr, kSkins);
    page.show();
    page.ShowPage();  // reads the layout the server now has
    PostWindowMessage(&page, WM_CAPTURE_CONTROL, 1);
    ASSERT_TRUE(WaitFor([&] { return page.IsCapturing(); }));

    // On AZERTY the key typing A sits where US has Q.
    page.ActivateField();
    ASSERT_EQ(Type("a"), 0);
    EXPECT_TRUE(WaitFor([&] { return host.entry.keyCode1 == 0x14; }));
    EXPECT_EQ(page.Box()->text(), "A");
    ASSERT_EQ(testing::RunProgram({"setxkbmap", "-display", server_->display(), "us"}), 0);
}

TEST_F(SingleKeyOnXTest, KeysTypedIntoTheSpecialMenuWorkTheMenuNotTheCombination) {
    host.entry.functionGroup = kGroupFactory;
    CShortCutDlg page(host, nullptr, kSkins);
    page.show();
    page.ShowPage();
    PostWindowMessage(&page, WM_CAPTURE_CONTROL, 1);
    ASSERT_TRUE(WaitFor([&] { return page.IsCapturing(); }));
    page.ActivateField();
    ASSERT_EQ(Type("a"), 0);
    ASSERT_TRUE(WaitFor([&] { return page.Box()->text() == "A"; }));

    // Opening the menu ends any capture: its keys reach the menu as they reach any menu.
    QTimer rescue;
    rescue.setSingleShot(true);
    bool rescued = false;
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        rescued = true;
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    });
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(testing::RunProgram({"xdotool", "key", "--delay", "1", "Down", "Escape"}), 0);
        rescue.start(10000);
    });
    QTest::mouseClick(page.DropDownButton(), Qt::LeftButton);
    EXPECT_FALSE(rescued) << "Escape did not close the menu";
    EXPECT_EQ(page.Box()->text(), "A");
    EXPECT_EQ(host.entry.keyCode2, 0);

    // A new activation starts a new combination.
    page.ActivateField();
    ASSERT_EQ(Type("b"), 0);
    EXPECT_TRUE(WaitFor([&] { return page.Box()->text() == "B"; }));
    PostWindowMessage(&page, WM_CAPTURE_CONTROL, 0);
    ASSERT_TRUE(WaitFor([&] { return !page.IsCapturing(); }));
}

}  // namespace
}  // namespace orvel
