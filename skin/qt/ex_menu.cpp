// SPDX-License-Identifier: MIT
#include "skin/qt/ex_menu.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

#include "skin/qt/menu_frame.h"
#include "skin/qt/skin_font.h"

namespace orvel {
namespace {

constexpr int kItemHeight = 20;  // 18 and the 2-pixel margin
constexpr int kSeparatorHeight = 5;
constexpr int kTextInset = 6;
MenuRowColors& StoredRowColors() {
    static MenuRowColors colors{QColor(0xFF, 0xFF, 0xFF), QColor(0, 122, 204),
                                QColor(0, 122, 204), QColor(0, 0, 0), QColor(0, 0, 0)};
    return colors;
}
// Marks a trademark item in the text Qt hands to the style.
constexpr QChar kTrademarkTag = QChar(0x2122);

class ExMenuStyle final : public MenuFrameStyle {
  public:
    explicit ExMenuStyle(CExMenu* menu) : menu_(menu) { setParent(menu); }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelMenu) {
            painter->fillRect(option->rect, StoredRowColors().background);
            return;
        }
        MenuFrameStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item) {
            MenuFrameStyle::drawControl(element, option, p, widget);
            return;
        }
        const QRect r = item->rect;
        const MenuRowColors& c = StoredRowColors();
        p->save();
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            p->fillRect(r, c.background);
            p->fillRect(QRect(r.left(), r.top() + r.height() / 2, r.width(), 1), c.separator);
            p->restore();
            return;
        }
        bool selected = item->state & State_Selected;
        p->fillRect(r, selected ? c.highlight : c.background);
        QString caption = item->text;
        bool trademark = caption.endsWith(kTrademarkTag);
        if (trademark) caption.chop(1);
        p->setFont(SkinFont(15));
        p->setPen(selected ? c.highlightedText : c.text);
        QRect text = r.adjusted(kTextInset, 0, -kTextInset, 0);
        DrawSkinText(*p, text, Qt::AlignLeft | Qt::AlignVCenter, caption);
        if (trademark) {
            int after = text.left() + p->fontMetrics().horizontalAdvance(caption) + 1;
            p->setFont(SkinFont(8));
            p->drawText(QRect(after, r.top() + 2, 20, r.height() / 2), Qt::AlignLeft | Qt::AlignTop,
                        "TM");
        }
        p->restore();
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item)
            return MenuFrameStyle::sizeFromContents(type, option, size, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return QSize(menu_->ItemWidth(), kSeparatorHeight);
        QString caption = item->text;
        if (caption.endsWith(kTrademarkTag)) caption.chop(1);
        int width = std::max(menu_->ItemWidth(), 8 * int(caption.size()) + 2 * kTextInset);
        return QSize(width, kItemHeight);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
            case PM_MenuHMargin:
            case PM_MenuVMargin:
                return 0;
            default:
                return MenuFrameStyle::pixelMetric(metric, option, widget);
        }
    }

  private:
    CExMenu* menu_;
};

}  // namespace

MenuRowColors CurrentMenuRowColors() {
    return StoredRowColors();
}

void SetMenuRowColors(const MenuRowColors& colors) {
    StoredRowColors() = colors;
}

CExMenu::CExMenu(QWidget* parent) : QMenu(parent) {
    setStyle(new ExMenuStyle(this));
    setFont(SkinFont(15));
    connect(this, &QMenu::triggered, this,
            [this](QAction* a) { emit commandChosen(MenuCommand(a)); });
}

void CExMenu::AddItem(const QString& caption, int command, bool trademark) {
    QAction* a = addAction(trademark ? caption + kTrademarkTag : caption);
    a->setData(command);
}

void CExMenu::AddSeparator() {
    addSeparator();
}

void CExMenu::SetItemWidth(int width) {
    itemWidth_ = width;
}

int CExMenu::Choose(const QPoint& globalPos) {
    return MenuCommand(exec(globalPos));
}

int MenuCommand(const QAction* action) {
    return action ? action->data().toInt() : 0;
}

}  // namespace orvel
