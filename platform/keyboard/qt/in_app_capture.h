// SPDX-License-Identifier: MIT
#pragma once
// The last resort where the desktop offers no way to capture every key (Wayland without
// readable input devices): keys are captured, and swallowed, only while one of this
// application's windows has the focus.

#include <QObject>
#include <functional>
#include <memory>

#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/mapped_layout.h"

namespace orvel {

class InAppKeyCapture final : public QObject, public KeyCaptureBackend {
public:
    ~InAppKeyCapture() override { Stop(); }
    const char* Name() const override { return "this application's windows only"; }
    bool Start() override;
    void Stop() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<MappedKeyboardLayout> layout_;
    bool started_ = false;
};

KeyCaptureBackendFactory InAppKeyCaptureFactory();

// Keys are being captured inside this application's windows only, now.
bool InAppKeyCaptureRunning();

// What the application uses: the X server grab, the input devices, then its own windows.
void UseDesktopKeyCapture();

// A capture target that runs `handler` on `receiver`'s thread, in the order of the reports;
// reports that arrive after the receiver is gone are dropped.
class QueuedCaptureTarget final : public CaptureTarget {
public:
    using Handler = std::function<void(uint32_t message, uint64_t wParam, int64_t lParam)>;
    QueuedCaptureTarget(QObject* receiver, Handler handler)
        : receiver_(receiver), handler_(std::move(handler)) {}
    ~QueuedCaptureTarget() override { DetachFromCapture(); }
    void Post(uint32_t message, uint64_t wParam, int64_t lParam) override;

private:
    QObject* receiver_;
    Handler handler_;
};

}  // namespace orvel
