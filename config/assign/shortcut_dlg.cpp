// SPDX-License-Identifier: MIT
#include "config/assign/shortcut_dlg.h"

#include <QColor>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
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
constexpr uint64_t kVirtualKeyReturn = 0x0D;
constexpr uint64_t kVirtualKeyEscape = 0x1B;
constexpr uint64_t kVirtualKeyUp = 0x26;
constexpr uint64_t kVirtualKeyDown = 0x28;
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
    b.AddStatic(4, strings.LoadString(str::kComboHint), 15);
    b.AddStatic(5, strings.LoadString(str::kComboSpecial), 15);
    SetFace(b.Finish());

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
    if (openMenu_) {
        // Keys pressed while choosing from the menu are meant for the menu, not the
        // combination: the capture swallows them, so the page hands the menu its own keys
        // (Escape closes it, the arrows move in it, Enter chooses) and drops the rest.
        if (!(lParam & kKeyEventReleased)) PassToMenu(wParam);
        return 0;
    }
    if (!model_.OnKeyCaptured(wParam, lParam, Layout())) return 0;
    ShowText();
    return 1;
}

void CShortCutDlg::PassToMenu(uint64_t virtualKey) {
    int key = 0;
    switch (virtualKey) {
        case kVirtualKeyEscape:
            key = Qt::Key_Escape;
            break;
        case kVirtualKeyUp:
            key = Qt::Key_Up;
            break;
        case kVirtualKeyDown:
            key = Qt::Key_Down;
            break;
        case kVirtualKeyReturn:
            key = Qt::Key_Return;
            break;
        default:
            return;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(openMenu_, &press);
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
    // Just below the button: rect().bottom() is its last row, not the edge under it.
    openMenu_ = &menu;
    const int command = menu.Choose(PopupScreenPoint(dropDown_, QPoint(0, dropDown_->height())));
    openMenu_ = nullptr;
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
