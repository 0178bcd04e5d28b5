// SPDX-License-Identifier: MIT
#include "config/macros_ui/drop_down_list.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <QPainter>

#include "config/macros_ui/core/drop_down_geometry.h"
#include "platform/window_messages.h"
#include "skin/qt/list_box_ex.h"
#include "skin/qt/posted_message.h"
#include "skin/qt/skin_image.h"
#include "skin/qt/window_shape.h"
#include "skin/skin_file.h"

namespace orvel {
namespace {

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Under X11 the list is a window of its own at its screen position, which the window manager
// leaves where it is asked to be. A Wayland client cannot place a window of its own: only a
// pop-up is placed, relative to its parent surface, so there the list is one. The desktop ends
// a pop-up at a click elsewhere; the click still reaches this program's windows, so a press on
// the drop-down button closes the list as it does under X11.
Qt::WindowFlags ListWindowFlags() {
    return (OnWayland() ? Qt::Popup : Qt::Tool) | Qt::FramelessWindowHint;
}

}  // namespace

CDlgMenuFunc::CDlgMenuFunc(const DropDownOptions& options, const MacroLibrary& library,
                           const std::filesystem::path& skinFolder)
    : QWidget(options.owner, ListWindowFlags()),
      owner_(options.owner),
      kind_(options.listKind) {
    const bool macros = kind_ == kMacroListKind;
    if (macros) background_ = LoadSkinImage(skinFolder / kListMaskImage);

    const int height = DropDownHeight(options.visibleRows);
    move(options.position);
    setFixedSize(options.width, height);
    // No image (another kind, or the file is missing): the window stays rectangular.
    ShapeWindow(this, RegionFromMask(background_));

    list_ = new CListBoxEx(this);
    list_->setObjectName(QString::number(kDropDownListControlId));
    list_->setAccessibleName(options.name);
    list_->setGeometry(0, 0, options.width, height);
    // A list whose rows all fit needs no scroll bar (its frame takes two pixels of the rows).
    const bool fits = !macros || library.size() <= std::size_t(options.visibleRows);
    list_->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFrameShape(QFrame::Box);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows in the theme's field colours, the chosen one in the accent.
    const QPalette pal = QApplication::palette();
    list_->SetHighlightColor(QColor(0, 122, 204));
    list_->SetBackgroundBrush(pal.base());
    list_->SetTextColor(pal.color(QPalette::Text));
    list_->SetHighlightTextColor(pal.color(QPalette::HighlightedText));
    if (macros) {
        for (std::size_t i = 0; i < library.size(); ++i) {
            auto* item = new QListWidgetItem(list_);
            const std::u16string name = library[i].name.str();
            item->setText(QString::fromUtf16(name.data(), qsizetype(name.size())));
            item->setData(Qt::UserRole, 0);
        }
    }
    // The opening selection is the owner's own; it reports nothing.
    {
        const QSignalBlocker quiet(list_);
        if (options.selectedRow >= 0 && options.selectedRow < list_->count()) {
            list_->setCurrentRow(options.selectedRow);
            list_->scrollToItem(list_->item(options.selectedRow));
        } else {
            list_->setCurrentRow(-1);
            list_->clearSelection();
        }
    }
    connect(list_, &QListWidget::itemSelectionChanged, this, &CDlgMenuFunc::PostChoice);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CDlgMenuFunc::PostChoice);
    // A click on the row the keys highlighted changes no selection, yet chooses it.
    connect(list_, &QListWidget::itemClicked, this, [this] {
        if (keyHighlight_) PostChoice();
    });
    list_->installEventFilter(this);
    show();
    // Opened from the keyboard, the keys go on in the list.
    activateWindow();
    list_->setFocus(Qt::PopupFocusReason);
}

CDlgMenuFunc::~CDlgMenuFunc() {
    // The keyboard goes back to where the list was opened from.
    if (owner_ && owner_->window()) owner_->window()->activateWindow();
}

bool CDlgMenuFunc::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
            MoveHighlight(-1);
            return true;
        case Qt::Key_Down:
            MoveHighlight(1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (Highlighted() >= 0) PostChoice();
            return true;
        }
        case Qt::Key_Escape:
            emit dismissed();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

int CDlgMenuFunc::Highlighted() const {
    const QListWidgetItem* current = list_->currentItem();
    return current && current->isSelected() ? list_->row(current) : -1;
}

void CDlgMenuFunc::MoveHighlight(int by) {
    if (list_->count() == 0) return;
    // The view makes a row current when it takes the focus; only a selected row is lit.
    const int from = Highlighted();
    const int to = from < 0 ? (by > 0 ? 0 : list_->count() - 1)
                            : std::clamp(from + by, 0, list_->count() - 1);
    // Only a highlight: a choice is Return's, or the mouse's.
    const QSignalBlocker quiet(list_);
    keyHighlight_ = true;
    list_->setCurrentRow(to);
    list_->scrollToItem(list_->item(to));
    list_->viewport()->update();
}

void CDlgMenuFunc::PostChoice() {
    keyHighlight_ = false;
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    const int row = selected.isEmpty() ? -1 : list_->row(selected.front());
    PostWindowMessage(owner_, WM_LIST_CHOICE, row, kind_);
}

void CDlgMenuFunc::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A pop-up the desktop ended (a click on another program) is gone for its owner too, so
    // that the owner's next press opens it again rather than closing what is no longer shown.
    if (windowType() == Qt::Popup) deleteLater();
}

void CDlgMenuFunc::paintEvent(QPaintEvent*) {
    if (background_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, background_);
}

}  // namespace orvel
