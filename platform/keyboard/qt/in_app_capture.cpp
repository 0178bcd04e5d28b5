// SPDX-License-Identifier: MIT
#include "platform/keyboard/qt/in_app_capture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>

#include "platform/debug_output.h"
#include "platform/keyboard/key_translation.h"
#include "platform/keyboard/xkb_layout.h"

namespace orvel {
namespace {
// Only the UI thread starts and stops capture, so a plain count will do.
int runningInAppCaptures = 0;
}  // namespace

bool InAppKeyCaptureRunning() {
    return runningInAppCaptures > 0;
}

bool InAppKeyCapture::Start() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    layout_ = LoadCurrentKeyboardLayout();
    app->installEventFilter(this);
    if (!started_) ++runningInAppCaptures;
    started_ = true;
    return true;
}

void InAppKeyCapture::Stop() {
    if (started_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (started_) --runningInAppCaptures;
    started_ = false;
}

bool InAppKeyCapture::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Claimed for the focused widget, so no shortcut fires; the key press that
            // follows is swallowed below.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            bool released = event->type() == QEvent::KeyRelease;
            // Auto-repeat reaches the target as presses only.
            if (released && key->isAutoRepeat()) return true;
            // Under X11 and Wayland the native scan code is the X keycode, Linux code + 8.
            quint32 native = key->nativeScanCode();
            if (native >= 8)
                DeliverLinuxKey(*layout_, native - 8, released, uint32_t(key->timestamp()));
            else
                DebugPrintf("keystroke capture: key without a native code (%d)\n", key->key());
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

KeyCaptureBackendFactory InAppKeyCaptureFactory() {
    return [] { return std::unique_ptr<KeyCaptureBackend>(std::make_unique<InAppKeyCapture>()); };
}

void UseDesktopKeyCapture() {
    std::vector<KeyCaptureBackendFactory> backends = SystemKeyCaptureBackends();
    backends.push_back(InAppKeyCaptureFactory());
    SetKeyCaptureBackends(std::move(backends));
}

void QueuedCaptureTarget::Post(uint32_t message, uint64_t wParam, int64_t lParam) {
    Handler handler = handler_;
    QMetaObject::invokeMethod(
        receiver_, [handler, message, wParam, lParam] { handler(message, wParam, lParam); },
        Qt::QueuedConnection);
}

}  // namespace orvel
