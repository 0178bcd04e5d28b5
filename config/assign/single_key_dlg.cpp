// SPDX-License-Identifier: MIT
#include "config/assign/single_key_dlg.h"

#include "skin/qt/bmp_edit.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {
constexpr int kReadOutId = 4011;
constexpr int kReadOutLimit = 20;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
}  // namespace

CSingleKeyDlg::CSingleKeyDlg(AssignPageHost& host, QWidget* parent,
                             const std::filesystem::path& skinFolder, LayoutSource layouts)
    : CapturePage(host, parent, std::move(layouts)), model_(host.WorkingEntry(), host.Strings()) {
    SkinBuilder b(this, skinFolder, kSkinKey);
    box_ = b.AddEdit(1, kReadOutId, kReadOutLimit);
    box_->SetTextColor(kBlack);
    box_->SetBackgroundColor(kWhite);
    box_->SetFontSize(130);
    // Keys reach the page through capture only; the box just shows the result.
    box_->setReadOnly(true);
    box_->setAccessibleName(QString::fromStdU16String(host.Strings().LoadString(str::kTabSingleKey)));
    SetFace(b.Finish());
    MakeCaptureField(box_, [this] { ShowText(); });
}

void CSingleKeyDlg::ShowPage() {
    ReloadLayout();
    model_.ShowPage(Layout());
    ShowText();
}

intptr_t CSingleKeyDlg::OnKeyCaptured(uint64_t wParam, int64_t lParam) {
    if (!model_.OnKeyCaptured(wParam, lParam, Layout())) return 0;
    keyTaken_ = true;
    ShowText();
    return 1;
}

void CSingleKeyDlg::ShowText() {
    // Listening, the field is emptied until a key comes, so that it says it listens.
    const bool waiting = IsListening() && !keyTaken_;
    box_->setText(waiting ? QString() : QString::fromStdU16String(model_.Text()));
}

}  // namespace orvel
