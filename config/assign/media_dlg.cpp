// SPDX-License-Identifier: MIT
#include "config/assign/media_dlg.h"

#include "config/app/qt_text.h"
#include "config/assign/core/media_functions.h"
#include "config/assign/media_menu.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/string_ids.h"

namespace orvel {

namespace {
constexpr int kKeyDropDown = 1;
}

CMediaDlg::CMediaDlg(AssignPageHost& host, QWidget* parent, const std::filesystem::path& skinFolder)
    : SkinnedWidget<AssignChildPage>(host, parent) {
    SkinBuilder b(this, skinFolder, kSkinMedia);
    dropDown_ = b.AddButton(kKeyDropDown);
    // Its caption, the chosen function, is what it describes.
    dropDown_->setAccessibleName(
        QString::fromStdU16String(host.Strings().LoadString(str::kNameChooseMedia)));
    SetFace(b.Finish());
    connect(dropDown_, &CBitmapBtn::clicked, this,
            [this] { OnCommand(ChooseMediaCommand(dropDown_, host_.Strings())); });
}

void CMediaDlg::ShowPage() {
    ShowRow(ShowMediaPage(host_.WorkingEntry(), host_.Strings()));
}

void CMediaDlg::OnCommand(int command) {
    std::optional<int> row = MediaRowForCommand(command);
    if (!row) return;
    SetMediaFunction(host_.WorkingEntry(), *row, host_.Strings());
    ShowRow(*row);
}

void CMediaDlg::ShowRow(int row) {
    dropDown_->SetCaption(ToQString(host_.Strings().LoadString(mediaFunctions[row].nameString)));
    dropDown_->update();
}

}  // namespace orvel
