// SPDX-License-Identifier: MIT
#include "platform/keyboard/qt/shortcuts_inhibit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/qt/in_app_capture.h"

namespace orvel {
namespace {

class NoCapture final : public KeyCaptureBackend {
  public:
    const char* Name() const override { return "a system-wide grab"; }
    bool Start() override { return true; }
    void Stop() override {}
};

class Target final : public CaptureTarget {
  public:
    ~Target() override { DetachFromCapture(); }
    void Post(uint32_t, uint64_t, int64_t) override {}
};

QLabel* Note(QWidget& window) {
    return window.findChild<QLabel*>(QStringLiteral("desktopKeepsKeys"));
}

// Offscreen there is no compositor to ask, as on a desktop without the protocol.
TEST(DesktopShortcuts, TheWindowSaysWhichKeysTheDesktopKeepsOnlyWhileItCapturesItself) {
    static int argc = 1;
    static char name[] = "shortcuts_inhibit_test";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!QApplication::instance()) new QApplication(argc, argv);
    QWidget window;
    window.resize(400, 300);
    window.show();
    Target target;

    // A system-wide grab gets every key anyway: nothing to ask, nothing to say.
    SetKeyCaptureBackends({[] { return std::unique_ptr<KeyCaptureBackend>(new NoCapture); }});
    ASSERT_TRUE(InstallKeyCapture(&target));
    EXPECT_EQ(InhibitDesktopShortcuts(&window, "kept"), nullptr);
    EXPECT_EQ(Note(window), nullptr);
    RemoveKeyCapture();

    SetKeyCaptureBackends({InAppKeyCaptureFactory()});
    ASSERT_TRUE(InstallKeyCapture(&target));
    auto first = InhibitDesktopShortcuts(&window, "kept");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Note(window), nullptr);
    EXPECT_EQ(Note(window)->text(), "kept");
    EXPECT_TRUE(Note(window)->isVisible());
    EXPECT_TRUE(window.rect().contains(Note(window)->geometry())) << "inside the window";
    EXPECT_GT(Note(window)->geometry().top(), window.height() / 2) << "in its lower part";
    first.reset();
    EXPECT_EQ(Note(window), nullptr) << "gone when recording stops";
    RemoveKeyCapture();

    // After capture ended, nothing is said.
    EXPECT_EQ(InhibitDesktopShortcuts(&window, "kept"), nullptr);
}

}  // namespace
}  // namespace orvel
