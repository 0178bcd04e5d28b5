// SPDX-License-Identifier: MIT
#pragma once
// CNormalSingleKeyDlg: the single-key page of the ordinary-key dialog. While it is the capture
// target every keystroke becomes the key's code, and its read-out box shows the key's name.

#include <filesystem>

#include "config/assign/capture_field.h"

#include "config/nkey/normal_key_host.h"
#include "platform/keyboard/qt/in_app_capture.h"
#include "skin/qt/skin_builder.h"

namespace orvel {

class CBmpEdit;

class CNormalSingleKeyDlg final : public SkinnedWidget<QWidget> {
    Q_OBJECT
  public:
    static constexpr int kReadOutId = 4011;
    static constexpr int kReadOutLimit = 20;

    CNormalSingleKeyDlg(NormalKeyHost& host, const std::filesystem::path& skinFolder,
                        QWidget* parent);
    ~CNormalSingleKeyDlg() override;

    // Shows the name of the key's code; changes nothing.
    void ShowPage();
    // WM_KEY_CAPTURED: 1 when the key was taken, 0 for a key the tables do not know.
    int OnKeyCaptured(uint64_t virtualKey, int64_t flags);

    // From now on key reports still on their way are dropped; the capture itself ends when
    // the stop message arrives.
    void StopTakingKeys() { capturing_ = false; }

    CBmpEdit* readOut() const { return readOut_; }
    bool IsListening() const { return field_->Listening(); }
    void ActivateField() { field_->Start(); }

  protected:
    // WM_CAPTURE_CONTROL arrives as a posted message.
    bool event(QEvent* event) override;

  private:
    void SetReadOut(const std::u16string& text);

    NormalKeyHost& host_;
    CBmpEdit* readOut_ = nullptr;
    bool capturing_ = false;
    bool keyTaken_ = false;             // since the field last started listening
    CaptureField* field_ = nullptr;     // owned by the read-out
    QueuedCaptureTarget captureTarget_;
};

}  // namespace orvel
