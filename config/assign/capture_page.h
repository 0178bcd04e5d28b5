// SPDX-License-Identifier: MIT
#pragma once
// What the two capturing child pages (single key, key combination) share: they become the
// keystroke capture's target on WM_CAPTURE_CONTROL 1 and stop it on any other value, take
// WM_KEY_CAPTURED reports on the UI thread, and convert keys on the user's current layout.

#include <QEvent>
#include <cstdint>
#include <functional>
#include <memory>

#include "config/assign/assign_page.h"
#include "config/assign/capture_field.h"
#include "platform/keyboard/qt/in_app_capture.h"
#include "settings/key_tables.h"
#include "skin/qt/skin_builder.h"

namespace orvel {

class CBmpEdit;

class CapturePage : public SkinnedWidget<AssignChildPage> {
  public:
    // Where the page gets the user's keyboard layout; empty means the desktop's current one.
    using LayoutSource = std::function<std::unique_ptr<KeyboardLayout>()>;

    CapturePage(AssignPageHost& host, QWidget* parent, LayoutSource layouts);

    // The two messages' handlers, also reachable as posted messages; each returns what the
    // page answers to its message.
    intptr_t OnCaptureControl(uint64_t wParam);
    virtual intptr_t OnKeyCaptured(uint64_t wParam, int64_t lParam) = 0;

    // The page may capture: it is the visible capturing page.
    bool IsCapturing() const { return capturing_; }
    // Its field is activated and keys are being taken.
    bool IsListening() const { return field_ && field_->Listening(); }
    void ActivateField() {
        if (field_) field_->Start();
    }
    void StopListening() {
        if (field_) field_->Stop();
    }
    void StopTakingKeys() override { capturing_ = false; }

  protected:
    // The page's read-out field, which starts the capture when activated; made by the page
    // once its field exists. `shown` runs when the field starts or stops listening.
    void MakeCaptureField(CBmpEdit* box, std::function<void()> shown);
    const CaptureField* Field() const { return field_; }
    bool event(QEvent* e) override;
    // Runs when capture starts for this page.
    virtual void CaptureStarted() {}
    // The layout keys are converted and named on; read again each time the page is shown,
    // so a layout switched while the dialog was open counts.
    const KeyboardLayout& Layout();
    void ReloadLayout();

  private:
    bool Takes(uint64_t wParam, int64_t lParam);

    LayoutSource layouts_;
    std::unique_ptr<KeyboardLayout> layout_;
    bool capturing_ = false;
    CaptureField* field_ = nullptr;  // owned by its field widget
    // Reports come through here; declared last so it detaches before the rest goes.
    QueuedCaptureTarget target_;
};

}  // namespace orvel
