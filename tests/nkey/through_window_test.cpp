// SPDX-License-Identifier: MIT
// The ordinary key's dialog opened the way the user opens it: a click on a key of the
// keyboard picture in the application's window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "tests/support/in_app_capture_only.h"
#include "config/app/child_windows_impl.h"
#include "config/app/config_dlg.h"
#include "config/app/main_dlg.h"
#include "config/nkey/assign_normal_key.h"
#include "platform/window_messages.h"
#include "settings/record_defaults.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/skin_file.h"
#include "tests/config/config_fakes.h"
#include "tests/config/config_window_world.h"
#include "tests/config/qt_app.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

const fs::path kSkins = fs::path(ORVEL_BUNDLE_DIR) / kSkinFolderName;
constexpr int kOk = 3, kCancel = 4, kMediaTab = 7;
constexpr int kPosition = 45;  // the A key

class OrdinaryKeyThroughWindow : public testing::QtTest, protected testing::ConfigWindowWorld {
  protected:
    OrdinaryKeyThroughWindow() : ConfigWindowWorld(kSkins) {}
    void SetUp() override {
        testing::UseInAppCaptureOnly();
        OpenWindow();
    }

    // Clicks ordinary key `position` and runs `inside` once its dialog is up.
    void ClickKey(int position, std::function<void(CAssignNormalKey&)> inside) {
        testing::InsideModal<CAssignNormalKey>(
            [&] { window->mainPage()->ordinaryKey(position)->click(); }, inside);
    }
    uint8_t Stored(int position) {
        return window->session().edit().profiles[0].keyMap[std::size_t(position)];
    }
};

TEST_F(OrdinaryKeyThroughWindow, OkStoresTheByteAndTheKeyLooksRemapped) {
    ASSERT_EQ(Stored(kPosition), factoryKeyMap[kPosition]);
    ClickKey(kPosition, [](CAssignNormalKey& d) {
        d.button(kMediaTab)->click();
        d.button(kOk)->click();
    });
    EXPECT_EQ(Stored(kPosition), 0x7C);
    EXPECT_TRUE(window->mainPage()->ShowsRemapped(kPosition));
}

TEST_F(OrdinaryKeyThroughWindow, CancelKeepsTheByte) {
    ClickKey(kPosition, [](CAssignNormalKey& d) {
        d.button(kMediaTab)->click();
        d.button(kCancel)->click();
    });
    EXPECT_EQ(Stored(kPosition), factoryKeyMap[kPosition]);
    EXPECT_FALSE(window->mainPage()->ShowsRemapped(kPosition));
}

TEST_F(OrdinaryKeyThroughWindow, TheCloseRequestDoesNotReachIt) {
    ClickKey(kPosition, [this](CAssignNormalKey& d) {
        window->OnMessage(WM_CLOSE_CHILD_DIALOGS, 0, 0);
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), 0);
        d.button(kMediaTab)->click();
        d.button(kOk)->click();
    });
    EXPECT_EQ(Stored(kPosition), 0x7C);
}

}  // namespace
}  // namespace orvel
