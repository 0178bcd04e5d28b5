// SPDX-License-Identifier: MIT
#pragma once
// The rules of the ordinary-key assignment dialog: which of its two pages is current, what a
// tab or the restore button does, and in which order the pages hear of it. The dialog's
// windows carry the steps out through NormalKeyView.

#include <cstdint>

namespace orvel::nkey {

enum class NormalPage { SingleKey, Media };

class NormalKeyView {
  public:
    virtual ~NormalKeyView() = default;
    virtual void SetPageVisible(NormalPage page, bool visible) = 0;
    // WM_CAPTURE_CONTROL to the single-key page, posted: start (1) or stop (0).
    virtual void PostCaptureControl(bool start) = 0;
    virtual void SetTabChecked(NormalPage page, bool checked) = 0;
    virtual void RunShowPage(NormalPage page) = 0;
};

class NormalKeyPage {
  public:
    // -1: no position set; the restore button then does nothing.
    static constexpr int kNoPosition = -1;

    NormalKeyPage(NormalKeyView& view, uint8_t code, int position);

    // The state right after creation: the single-key page shown, current and checked.
    void Create();
    // When the dialog initialises: the page that the code's range belongs to.
    void ChooseInitialPage();
    // A tab was pressed.
    void SelectPage(NormalPage page);
    // The restore button: the factory code of the position, always on the single-key page.
    void RestoreDefault();

    uint8_t& workingCode() { return workingCode_; }
    uint8_t workingCode() const { return workingCode_; }
    int keyPosition() const { return keyPosition_; }
    NormalPage currentPage() const { return currentPage_; }

  private:
    void PostCaptureFor(NormalPage page);
    void CheckOnly(NormalPage page);

    NormalKeyView& view_;
    uint8_t workingCode_;
    int keyPosition_;
    NormalPage currentPage_ = NormalPage::SingleKey;
};

}  // namespace orvel::nkey
