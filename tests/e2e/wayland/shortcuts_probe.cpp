// SPDX-License-Identifier: MIT
// shortcuts_probe: a window of this application, on whatever platform Qt picks, that captures
// keys in its own windows and asks the desktop for its shortcuts as the macro manager does
// while recording. Prints "inhibitor", "note" or "nothing" for what it got.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/qt/in_app_capture.h"
#include "platform/keyboard/qt/shortcuts_inhibit.h"

// Qt's Wayland platform and the EGL driver it loads keep their objects until the process ends;
// full stacks tell those apart from leaks of ours.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WaylandClient.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    using namespace orvel;
    QApplication app(argc, argv);
    SetKeyCaptureBackends({InAppKeyCaptureFactory()});
    QWidget window;
    window.resize(400, 300);
    window.show();
    QueuedCaptureTarget target(&window, [](uint32_t, uint64_t, int64_t) {});
    std::unique_ptr<ShortcutsInhibitor> inhibitor;
    QTimer::singleShot(500, [&] {
        InstallKeyCapture(&target);
        inhibitor = InhibitDesktopShortcuts(&window, QStringLiteral("keys kept"));
        const bool note = window.findChild<QLabel*>(QStringLiteral("desktopKeepsKeys"));
        std::printf("%s\n", !inhibitor ? "nothing" : note ? "note" : "inhibitor");
        std::fflush(stdout);
        // Ended and asked again, as a second recording does.
        inhibitor.reset();
        inhibitor = InhibitDesktopShortcuts(&window, QStringLiteral("keys kept"));
        QTimer::singleShot(300, [&] {
            inhibitor.reset();
            RemoveKeyCapture();
            app.quit();
        });
    });
    return app.exec();
}
