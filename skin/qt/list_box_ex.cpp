// SPDX-License-Identifier: MIT
#include "skin/qt/list_box_ex.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "skin/qt/skin_font.h"

namespace orvel {
namespace {

class RowPainter final : public QStyledItemDelegate {
  public:
    explicit RowPainter(CListBoxEx* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), CListBoxEx::kRowHeight);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const CListBoxEx::Look& look = list_->look();
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, look.background);
        if (index.row() == list_->HoverRow()) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(look.highlight);
            QPointF tri[3] = {{r.right() - 15.0, r.center().y() + 0.5},
                              {r.right() - 5.0, r.top() + 5.0},
                              {r.right() - 5.0, r.bottom() - 5.0}};
            p->drawPolygon(tri, 3);
            p->setRenderHint(QPainter::Antialiasing, false);
        }
        bool selected = option.state & QStyle::State_Selected;
        bool enabled = index.flags() & Qt::ItemIsEnabled;
        QColor text = look.text;
        if (selected) {
            p->fillRect(r.adjusted(2, 1, -2, -1), look.highlight);
            if (option.state & QStyle::State_HasFocus) text = look.highlightText;
        } else if (!enabled) {
            text = look.disabledText;
        }
        int left = r.left() + 5;
        int number = index.data(Qt::UserRole).toInt();
        if (number != 0) {
            QImage bitmap = list_->Bitmap(number);
            if (!bitmap.isNull()) {
                QImage keyed = bitmap.convertToFormat(QImage::Format_ARGB32);
                QImage cut = keyed.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskOutColor);
                keyed.setAlphaChannel(cut);
                p->drawImage(left, r.top() + (r.height() - keyed.height()) / 2, keyed);
            }
            left += 16;
        }
        p->setFont(SkinFont(15));
        p->setPen(text);
        DrawSkinText(*p, QRect(left, r.top(), r.right() - left, r.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        p->restore();
    }

  private:
    CListBoxEx* list_;
};

}  // namespace

CListBoxEx::CListBoxEx(QWidget* parent) : QListWidget(parent) {
    const QPalette& pal = palette();
    look_ = {pal.color(QPalette::Highlight), pal.color(QPalette::Text),
             pal.color(QPalette::HighlightedText), pal.color(QPalette::Dark), pal.base()};
    setItemDelegate(new RowPainter(this));
    setUniformItemSizes(true);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFont(SkinFont(15));
}

void CListBoxEx::SetHighlightColor(const QColor& c) {
    look_.highlight = c;
    viewport()->update();
}

void CListBoxEx::SetTextColor(const QColor& c) {
    look_.text = c;
    viewport()->update();
}

void CListBoxEx::SetHighlightTextColor(const QColor& c) {
    look_.highlightText = c;
    viewport()->update();
}

void CListBoxEx::SetBackgroundBrush(const QBrush& b) {
    look_.background = b;
    QPalette pal = palette();
    pal.setBrush(QPalette::Base, b);
    setPalette(pal);
    viewport()->update();
}

void CListBoxEx::SetBitmapLookup(std::function<QImage(int)> lookup) {
    lookup_ = std::move(lookup);
}

QImage CListBoxEx::Bitmap(int number) const {
    return lookup_ ? lookup_(number) : QImage();
}

void CListBoxEx::SetHoverRow(int row) {
    if (row == hoverRow_) return;
    // Only the row left and the row entered are redrawn.
    if (QListWidgetItem* old = item(hoverRow_)) viewport()->update(visualItemRect(old));
    hoverRow_ = row;
    if (QListWidgetItem* now = item(hoverRow_)) viewport()->update(visualItemRect(now));
}

void CListBoxEx::mouseMoveEvent(QMouseEvent* event) {
    QListWidgetItem* under = itemAt(event->position().toPoint());
    SetHoverRow(under ? row(under) : -1);
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    QListWidget::mouseMoveEvent(event);
}

void CListBoxEx::leaveEvent(QEvent* event) {
    SetHoverRow(-1);
    QListWidget::leaveEvent(event);
}

}  // namespace orvel
