// SPDX-License-Identifier: MIT
#include "config/nkey/core/normal_key_page.h"

#include "config/nkey/core/normal_pages.h"
#include "settings/record_defaults.h"

namespace orvel::nkey {

namespace {

NormalPage Other(NormalPage page) {
    return page == NormalPage::SingleKey ? NormalPage::Media : NormalPage::SingleKey;
}

}  // namespace

NormalKeyPage::NormalKeyPage(NormalKeyView& view, uint8_t code, int position)
    : view_(view), workingCode_(code), keyPosition_(position) {}

void NormalKeyPage::Create() {
    currentPage_ = NormalPage::SingleKey;
    view_.SetPageVisible(NormalPage::Media, false);
    view_.SetPageVisible(NormalPage::SingleKey, true);
    CheckOnly(NormalPage::SingleKey);
}

void NormalKeyPage::ChooseInitialPage() {
    if (InMediaCodeRange(workingCode_)) {
        SelectPage(NormalPage::Media);
        // The media page shows its function once more; the second run finds a known code.
        view_.RunShowPage(NormalPage::Media);
        return;
    }
    // The single-key page is current from creation: only capture starts and it refreshes.
    view_.PostCaptureControl(true);
    view_.RunShowPage(NormalPage::SingleKey);
}

void NormalKeyPage::SelectPage(NormalPage page) {
    if (page == currentPage_) return;
    view_.SetPageVisible(currentPage_, false);
    view_.SetPageVisible(page, true);
    currentPage_ = page;
    PostCaptureFor(page);
    CheckOnly(page);
    view_.RunShowPage(page);
}

void NormalKeyPage::RestoreDefault() {
    if (keyPosition_ < 0 || keyPosition_ >= int(factoryKeyMap.size())) return;
    workingCode_ = factoryKeyMap[std::size_t(keyPosition_)];
    if (currentPage_ == NormalPage::SingleKey) {
        view_.RunShowPage(NormalPage::SingleKey);
        return;
    }
    // No factory code is a media code, so a restored key always ends on the single-key page.
    view_.SetPageVisible(NormalPage::Media, false);
    view_.SetPageVisible(NormalPage::SingleKey, true);
    currentPage_ = NormalPage::SingleKey;
    view_.PostCaptureControl(true);
    view_.RunShowPage(NormalPage::SingleKey);
    CheckOnly(NormalPage::SingleKey);
}

void NormalKeyPage::PostCaptureFor(NormalPage page) {
    view_.PostCaptureControl(page == NormalPage::SingleKey);
}

void NormalKeyPage::CheckOnly(NormalPage page) {
    view_.SetTabChecked(page, true);
    view_.SetTabChecked(Other(page), false);
}

}  // namespace orvel::nkey
