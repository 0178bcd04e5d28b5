// SPDX-License-Identifier: MIT
#include "config/macros_ui/select_macro_dlg.h"

#include <QMouseEvent>

#include "config/assign/popup_point.h"
#include "config/macros_ui/core/drop_down_geometry.h"
#include "platform/window_messages.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/string_ids.h"
#include "skin/qt/posted_message.h"

namespace orvel {
namespace {

constexpr int kCaptionLeftAligned10 = 1;

}  // namespace

CSelectMacroDlg::CSelectMacroDlg(AssignPageHost& host, QWidget* parent, const MacroLibrary& library,
                                 const std::filesystem::path& skinFolder)
    : SkinnedWidget<AssignChildPage>(host, parent), library_(library), skinFolder_(skinFolder) {
    SkinBuilder skin(this, skinFolder, kSkinMacro);
    anchor_ = skin.Rect(kSelectMacroDropDownKey);
    button_ = skin.AddButton(kSelectMacroDropDownKey, {}, 13.0, kCaptionLeftAligned10);
    // Its caption, the chosen macro, is what it describes.
    button_->setAccessibleName(
        QString::fromStdU16String(host.Strings().LoadString(str::kNameChooseMacro)));
    connect(button_, &QAbstractButton::clicked, this, &CSelectMacroDlg::ToggleDropDown);
    SetFace(skin.Finish());
}

CSelectMacroDlg::~CSelectMacroDlg() {
    CloseDropDown();
}

void CSelectMacroDlg::ShowPage() {
    model_.ShowPage(host_.WorkingEntry(), library_);
    ShowCaption();
}

void CSelectMacroDlg::ShowCaption() {
    const std::u16string& caption = model_.caption();
    button_->SetCaption(QString::fromUtf16(caption.data(), qsizetype(caption.size())));
    button_->update();
}

void CSelectMacroDlg::CloseDropDown() {
    delete dropDown_.data();
    dropDown_ = nullptr;
}

void CSelectMacroDlg::ToggleDropDown() {
    if (dropDown_) {
        CloseDropDown();
        return;
    }
    if (library_.empty()) return;
    DropDownOptions options;
    options.owner = this;
    options.position =
        PopupScreenPoint(this, QPoint(anchor_.left(), anchor_.top() + anchor_.height() + 1));
    options.width = kMacroPageListWidth;
    options.visibleRows = DropDownVisibleRows(library_.size());
    options.listKind = kMacroListKind;
    options.selectedRow = model_.selectedIndex();
    options.name = button_->accessibleName();
    dropDown_ = new DropDownList(options, library_, skinFolder_);
    // Queued: the list is still in its key handler when it asks to go.
    connect(dropDown_, &DropDownList::dismissed, this, &CSelectMacroDlg::CloseDropDown,
            Qt::QueuedConnection);
}

bool CSelectMacroDlg::event(QEvent* event) {
    if (event->type() == PostedMessageEvent::EventType()) {
        auto* message = static_cast<PostedMessageEvent*>(event);
        if (message->message() == WM_LIST_CHOICE) {
            CloseDropDown();
            if (message->lParam() == kMacroListKind) {
                model_.Choose(int(message->wParam()), host_.WorkingEntry(), library_);
                ShowCaption();
            }
            return true;
        }
    }
    return SkinnedWidget<AssignChildPage>::event(event);
}

void CSelectMacroDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) CloseDropDown();
    // Passed on to the assignment dialog, so that dragging the page drags the dialog.
    event->ignore();
}

}  // namespace orvel
