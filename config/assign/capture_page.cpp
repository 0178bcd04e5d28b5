// SPDX-License-Identifier: MIT
#include "config/assign/capture_page.h"

#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/xkb_layout.h"
#include "platform/window_messages.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/posted_message.h"
#include "skin/string_ids.h"

namespace orvel {

CapturePage::CapturePage(AssignPageHost& host, QWidget* parent, LayoutSource layouts)
    : SkinnedWidget<AssignChildPage>(host, parent),
      layouts_(std::move(layouts)),
      target_(this, [this](uint32_t message, uint64_t wParam, int64_t lParam) {
          // A report still queued when this page stopped capturing belongs to no page any
          // more: taking it would write a single key or a combination into an entry that
          // another page now owns.
          if (message == WM_KEY_CAPTURED && Takes(wParam, lParam)) OnKeyCaptured(wParam, lParam);
      }) {
    if (!layouts_)
        layouts_ = [] { return std::unique_ptr<KeyboardLayout>(LoadCurrentKeyboardLayout()); };
}

void CapturePage::MakeCaptureField(CBmpEdit* box, std::function<void()> shown) {
    const LanguageStrings& s = host_.Strings();
    field_ = new CaptureField(
        box, &target_,
        {QString::fromStdU16String(s.LoadString(str::kCaptureIdle)),
         QString::fromStdU16String(s.LoadString(str::kCaptureListening))},
        [this] { CaptureStarted(); }, std::move(shown));
    // Focusing the page focuses its field, where the page is worked.
    setFocusProxy(box);
}

bool CapturePage::Takes(uint64_t wParam, int64_t lParam) {
    if (!capturing_) return false;
    return !field_ || field_->Take(wParam, lParam);
}

intptr_t CapturePage::OnCaptureControl(uint64_t wParam) {
    // Showing the page makes its field the one that may capture; the capture itself waits
    // until the user activates the field.
    capturing_ = wParam == 1;
    if (field_) field_->SetArmed(capturing_);
    if (capturing_ && !field_) {
        CaptureStarted();
        InstallKeyCapture(&target_);
    }
    if (!capturing_) RemoveKeyCapture();
    return 1;
}

bool CapturePage::event(QEvent* e) {
    if (e->type() == PostedMessageEvent::EventType()) {
        auto* m = static_cast<PostedMessageEvent*>(e);
        switch (m->message()) {
            case WM_KEY_CAPTURED:
                if (Takes(uint64_t(m->wParam()), m->lParam()))
                    OnKeyCaptured(uint64_t(m->wParam()), m->lParam());
                return true;
            case WM_CAPTURE_CONTROL:
                OnCaptureControl(uint64_t(m->wParam()));
                return true;
            default:
                break;
        }
    }
    return SkinnedWidget<AssignChildPage>::event(e);
}

const KeyboardLayout& CapturePage::Layout() {
    if (!layout_) ReloadLayout();
    return *layout_;
}

void CapturePage::ReloadLayout() {
    std::unique_ptr<KeyboardLayout> fresh = layouts_();
    // The tables need some layout; a source that has none falls back to the fixed US one.
    layout_ = fresh ? std::move(fresh) : std::unique_ptr<KeyboardLayout>(FixedUsLayout());
}

}  // namespace orvel
