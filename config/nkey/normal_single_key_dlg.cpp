// SPDX-License-Identifier: MIT
#include "config/nkey/normal_single_key_dlg.h"

#include "config/nkey/core/normal_pages.h"
#include "platform/keyboard/key_capture.h"
#include "platform/window_messages.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/posted_message.h"
#include "skin/skin_file.h"
#include "skin/string_ids.h"

namespace orvel {

namespace {

constexpr int kReadOutFontTenths = 130;  // the skin face, 13 pt
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

CNormalSingleKeyDlg::CNormalSingleKeyDlg(NormalKeyHost& host,
                                         const std::filesystem::path& skinFolder, QWidget* parent)
    : SkinnedWidget<QWidget>(parent),
      host_(host),
      captureTarget_(this, [this](uint32_t message, uint64_t wParam, int64_t lParam) {
          // A report still queued when this page stopped capturing belongs to no page any
          // more: taking it would turn the byte the media page now shows back into a key.
          if (message == WM_KEY_CAPTURED && capturing_ && field_->Take(wParam, lParam))
              OnKeyCaptured(wParam, lParam);
      }) {
    SkinBuilder builder(this, skinFolder, kSkinKey);
    readOut_ = builder.AddEdit(1, kReadOutId, kReadOutLimit);
    readOut_->SetFontSize(kReadOutFontTenths);
    readOut_->SetTextColor(kBlack);
    readOut_->SetBackgroundColor(kWhite);
    // Keys reach the page through capture only; the box just shows the result.
    readOut_->setReadOnly(true);
    readOut_->setAccessibleName(
        QString::fromStdU16String(host_.Strings().LoadString(str::kTabSingleKey)));
    SetFace(builder.Finish());
    const LanguageStrings& s = host_.Strings();
    field_ = new CaptureField(readOut_, &captureTarget_,
                              {QString::fromStdU16String(s.LoadString(str::kCaptureIdle)),
                               QString::fromStdU16String(s.LoadString(str::kCaptureListening))},
                              [this] { keyTaken_ = false; }, [this] { ShowPage(); });
}

CNormalSingleKeyDlg::~CNormalSingleKeyDlg() = default;

void CNormalSingleKeyDlg::ShowPage() {
    // Listening, the field is emptied until a key comes, so that it says it listens.
    const bool waiting = field_ && field_->Listening() && !keyTaken_;
    SetReadOut(waiting ? std::u16string()
                       : nkey::SingleKeyText(host_.WorkingCode(), host_.Layout(), host_.Strings()));
}

int CNormalSingleKeyDlg::OnKeyCaptured(uint64_t virtualKey, int64_t flags) {
    uint8_t& code = host_.WorkingCode();
    if (!nkey::CaptureSingleKey(virtualKey, flags, host_.Layout(), code)) return 0;
    keyTaken_ = true;
    SetReadOut(nkey::SingleKeyText(code, host_.Layout(), host_.Strings()));
    return 1;
}

bool CNormalSingleKeyDlg::event(QEvent* event) {
    if (event->type() == PostedMessageEvent::EventType()) {
        auto* message = static_cast<PostedMessageEvent*>(event);
        if (message->message() == WM_CAPTURE_CONTROL) {
            // 1 makes the field the one that may capture, once activated; anything else stops.
            capturing_ = message->wParam() == 1;
            field_->SetArmed(capturing_);
            if (!capturing_) RemoveKeyCapture();
            return true;
        }
    }
    return SkinnedWidget<QWidget>::event(event);
}

void CNormalSingleKeyDlg::SetReadOut(const std::u16string& text) {
    // The whole text is replaced, as selecting all and typing over it would.
    readOut_->selectAll();
    readOut_->insert(QString::fromStdU16String(text));
}

}  // namespace orvel
