// SPDX-License-Identifier: MIT
#include "config/nkey/normal_media_dlg.h"

#include "config/assign/core/media_functions.h"
#include "config/assign/media_menu.h"
#include "config/assign/popup_point.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/string_ids.h"
#include "skin/skin_file.h"

namespace orvel {

CNormalMediaDlg::CNormalMediaDlg(NormalKeyHost& host, const std::filesystem::path& skinFolder,
                                 QWidget* parent)
    : SkinnedWidget<QWidget>(parent), host_(host) {
    SkinBuilder builder(this, skinFolder, kSkinMedia);
    dropDown_ = builder.AddButton(1);
    // Its caption, the chosen function, is what it describes.
    dropDown_->setAccessibleName(
        QString::fromStdU16String(host_.Strings().LoadString(str::kNameChooseMedia)));
    SetFace(builder.Finish());
    connect(dropDown_, &CBitmapBtn::clicked, this, [this] { OpenMenu(); });
}

void CNormalMediaDlg::ShowPage() {
    ShowRow(ShowNormalMediaPage(host_.WorkingCode()));
}

void CNormalMediaDlg::OnCommand(int command) {
    std::optional<int> row = MediaRowForCommand(command);
    if (!row) return;
    SetNormalMediaFunction(host_.WorkingCode(), *row);
    ShowRow(*row);
}

void CNormalMediaDlg::ShowRow(int row) {
    int name = mediaFunctions[std::size_t(row)].nameString;
    dropDown_->SetCaption(QString::fromStdU16String(host_.Strings().LoadString(name)));
}

void CNormalMediaDlg::OpenMenu() {
    int command = 0;
    if (runMenu_) {
        // Below the button, at its lower-left corner, as the real menu opens.
        command = runMenu_(*this, PopupScreenPoint(dropDown_, QPoint(0, dropDown_->height())));
        dropDown_->ClearHover();
    } else {
        command = ChooseMediaCommand(dropDown_, host_.Strings());
    }
    if (command != 0) OnCommand(command);
}

}  // namespace orvel
