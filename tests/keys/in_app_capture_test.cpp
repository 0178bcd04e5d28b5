// SPDX-License-Identifier: MIT
#include "platform/keyboard/qt/in_app_capture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <tuple>
#include <vector>

#include "platform/debug_output.h"
#include "platform/window_messages.h"

namespace orvel {
namespace {

using Report = std::tuple<uint32_t, uint64_t, int64_t>;

// X keycodes (Linux code + 8) of the keys used below.
constexpr quint32 kXKeyA = 38;
constexpr quint32 kXKeyKeypadEnter = 104;

void SendKey(QWidget* to, QEvent::Type type, Qt::Key key, quint32 native, const QString& text,
             bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, native, 0, 0, text, autoRepeat);
    QCoreApplication::sendEvent(to, &event);
}

class InAppCaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "in_app_capture_test";
        static char* argv[] = {name, nullptr};
        // No display of any kind: only this application's own windows can capture.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!QApplication::instance()) new QApplication(argc, argv);  // lives to the end
    }
    void SetUp() override {
        unsetenv("DISPLAY");
        SetKeyCaptureBackends({InAppKeyCaptureFactory()});
        edit.show();
        edit.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
        edit.setFocus();
    }
    void TearDown() override { RemoveKeyCapture(); }

    std::vector<Report> reports;
    QLineEdit edit;
    QueuedCaptureTarget target{
        &edit, [this](uint32_t m, uint64_t w, int64_t l) { reports.emplace_back(m, w, l); }};
};

TEST_F(InAppCaptureTest, SwallowsKeysAndReportsThemInOrder) {
    ScopedDebugCapture debug;
    ASSERT_TRUE(InstallKeyCapture(&target));
    EXPECT_NE(debug.text().find("keystroke capture: this application's windows only\n"),
              std::string::npos);
    SendKey(&edit, QEvent::KeyPress, Qt::Key_A, kXKeyA, "a");
    SendKey(&edit, QEvent::KeyPress, Qt::Key_A, kXKeyA, "a", true);
    SendKey(&edit, QEvent::KeyRelease, Qt::Key_A, kXKeyA, "a", true);  // a repeat's release
    SendKey(&edit, QEvent::KeyRelease, Qt::Key_A, kXKeyA, "a");
    SendKey(&edit, QEvent::KeyPress, Qt::Key_Enter, kXKeyKeypadEnter, "\r");
    SendKey(&edit, QEvent::KeyRelease, Qt::Key_Enter, kXKeyKeypadEnter, "\r");
    EXPECT_TRUE(reports.empty()) << "reports are posted, not sent";
    QCoreApplication::processEvents();
    const std::vector<Report> expected = {
        {WM_KEY_CAPTURED, 0x41, 0x00}, {WM_KEY_CAPTURED, 0x41, 0x00}, {WM_KEY_CAPTURED, 0x41, 0x80},
        {WM_KEY_CAPTURED, 0x0D, 0x01}, {WM_KEY_CAPTURED, 0x0D, 0x81},
    };
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(edit.text(), "");

    RemoveKeyCapture();
    SendKey(&edit, QEvent::KeyPress, Qt::Key_A, kXKeyA, "a");
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), "a");
    EXPECT_EQ(reports.size(), expected.size());
}

TEST_F(InAppCaptureTest, ShortcutsDoNotFireDuringCapture) {
    QAction save;
    save.setShortcut(QKeySequence("Ctrl+S"));
    edit.addAction(&save);
    int fired = 0;
    QObject::connect(&save, &QAction::triggered, [&] { ++fired; });

    QTest::keyClick(&edit, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(fired, 1) << "the shortcut works without capture";
    InstallKeyCapture(&target);
    QTest::keyClick(&edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
    RemoveKeyCapture();
    QTest::keyClick(&edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fired, 2);
}

TEST_F(InAppCaptureTest, ReportsAfterTheReceiverIsGoneAreDropped) {
    auto* receiver = new QObject;
    int handled = 0;
    {
        QueuedCaptureTarget gone(receiver, [&](uint32_t, uint64_t, int64_t) { ++handled; });
        InstallKeyCapture(&gone);
        SendKey(&edit, QEvent::KeyPress, Qt::Key_A, kXKeyA, "a");
    }
    delete receiver;
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(edit.text(), "") << "the key was still swallowed";
}

}  // namespace
}  // namespace orvel
