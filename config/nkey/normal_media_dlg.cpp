#include "config/nkey/normal_media_dlg.h"

#include <QColor>

#include "config/nkey/core/normal_pages.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/ex_menu.h"
#include "skin/qt/menu_frame.h"
#include "skin/skin_file.h"

namespace orvel {

CNormalMediaDlg::CNormalMediaDlg(NormalKeyHost& host, const std::filesystem::path& skinFolder,
                                 QWidget* parent)
    : SkinnedWidget<QWidget>(parent), host_(host) {
    SkinBuilder builder(this, skinFolder, kSkinMedia);
    dropDown_ = builder.AddButton(1);
    SetFace(builder.Finish());
    connect(dropDown_, &CBitmapBtn::clicked, this, [this] { OpenMenu(); });
}

void CNormalMediaDlg::ShowPage() {
    const nkey::MediaFunction& row = nkey::ShowMediaCode(host_.WorkingCode());
    dropDown_->SetCaption(QString::fromStdU16String(host_.Strings().LoadString(row.stringId)));
}

void CNormalMediaDlg::OnCommand(int command) {
    const nkey::MediaFunction* row = nkey::ChooseMediaCommand(command, host_.WorkingCode());
    if (!row) return;
    dropDown_->SetCaption(QString::fromStdU16String(host_.Strings().LoadString(row->stringId)));
}

void CNormalMediaDlg::OpenMenu() {
    // Below the button, at its lower-left corner.
    QPoint at = dropDown_->mapToGlobal(QPoint(0, dropDown_->height()));
    int command = runMenu_ ? runMenu_(*this, at) : RunMenu(at);
    dropDown_->ClearHover();
    if (command != 0) OnCommand(command);
}

int CNormalMediaDlg::RunMenu(const QPoint& at) {
    SetMenuFrameColors({QColor(0, 122, 204), Qt::white, Qt::white});
    CExMenu menu(this);
    menu.SetItemWidth(kMenuItemWidth);
    for (const nkey::MediaFunction& row : nkey::mediaFunctions)
        menu.AddItem(QString::fromStdU16String(host_.Strings().LoadString(row.stringId)),
                     row.command);
    return menu.Choose(at);
}

}  // namespace orvel
