// SPDX-License-Identifier: MIT
#include "config/assign/shortcut_dlg.h"

#include <QColor>
#include <QPoint>

#include "config/assign/popup_point.h"
#include "platform/keyboard/key_capture.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/bmp_static.h"
#include "skin/qt/ex_menu.h"
#include "skin/qt/menu_frame.h"
#include "skin/qt/theme.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {
constexpr int kReadOutId = 4011;
// The read-out holds any combination text; displayName keeps the first 99 units of it.
constexpr int kReadOutLimit = 32767;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kMenuItemWidth = 140;
}  // namespace

CShortCutDlg::CShortCutDlg(AssignPageHost& host, QWidget* parent,
                           const std::filesystem::path& skinFolder, LayoutSource layouts)
    : CapturePage(host, parent, std::move(layouts)), model_(host.WorkingEntry(), host.Strings()) {
    const LanguageStrings& strings = host.Strings();
    SkinBuilder b(this, skinFolder, kSkinShortcut);
    // A button like every other on the dark skin, with the ordinary caption colours.
    clear_ = b.AddButton(1, strings.LoadString(str::kComboClear), 13);

    box_ = b.AddEdit(2, kReadOutId, kReadOutLimit);
    box_->SetTextColor(kBlack);
    box_->SetBackgroundColor(kWhite);
    box_->SetFontSize(130);
    box_->SetNoTextInset(true);
    box_->setReadOnly(true);

    dropDown_ = b.AddButton(3);
    box_->setAccessibleName(QString::fromStdU16String(strings.LoadString(str::kTabCombination)));
    dropDown_->setAccessibleName(QString::fromStdU16String(strings.LoadString(str::kComboSpecial)));
    hintText_ = QString::fromStdU16String(strings.LoadString(str::kComboHint));
    hint_ = b.AddStatic(4, strings.LoadString(str::kComboHint), 15);
    b.AddStatic(5, strings.LoadString(str::kComboSpecial), 15);
    SetFace(b.Finish());
    // The hint above the field says how to start, and that keys are being taken.
    MakeCaptureField(box_, [this] {
        hint_->SetText(IsListening() ? Field()->StateText() : hintText_);
    });

    QObject::connect(clear_, &CBitmapBtn::clicked, this, [this] { OnClear(); });
    QObject::connect(dropDown_, &CBitmapBtn::clicked, this, [this] { OpenSpecialMenu(); });
}

void CShortCutDlg::ShowPage() {
    ReloadLayout();
    model_.ShowPage(Layout());
    ShowText();
    ShowDropDownCaption();
}

void CShortCutDlg::ResetCombination() {
    model_.ResetCombination();
    ShowText();
}

intptr_t CShortCutDlg::OnKeyCaptured(uint64_t wParam, int64_t lParam) {
    if (!model_.OnKeyCaptured(wParam, lParam, Layout())) return 0;
    ShowText();
    return 1;
}

void CShortCutDlg::OnMenuCommand(int command) {
    if (!model_.ChooseSpecial(command, Layout())) return;
    ShowDropDownCaption();
    ShowText();
}

void CShortCutDlg::OnClear() {
    model_.Clear(Layout());
    ShowText();
}

void CShortCutDlg::OpenSpecialMenu() {
    CExMenu menu(this);
    menu.SetItemWidth(kMenuItemWidth);
    for (const SpecialComboKey& row : specialComboKeys)
        menu.AddItem(QString::fromStdU16String(host_.Strings().LoadString(row.stringId)),
                     row.command);
    SetMenuFrameColors(ThemedMenuFrameColors());
    // The keys that work the menu are the menu's, not the combination's: a capture that runs
    // ends here, and the menu gets them as any menu does.
    StopListening();
    // Just below the button: rect().bottom() is its last row, not the edge under it.
    const int command = menu.Choose(PopupScreenPoint(dropDown_, QPoint(0, dropDown_->height())));
    // The menu took the mouse away without the button seeing it leave.
    dropDown_->ClearHover();
    if (command != 0) OnMenuCommand(command);
}

void CShortCutDlg::ShowText() {
    box_->setText(QString::fromStdU16String(model_.Text()));
}

void CShortCutDlg::ShowDropDownCaption() {
    dropDown_->SetCaption(QString::fromStdU16String(model_.DropDownCaption()));
}

}  // namespace orvel
