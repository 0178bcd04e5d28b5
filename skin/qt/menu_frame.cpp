// SPDX-License-Identifier: MIT
#include "skin/qt/menu_frame.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace orvel {
namespace {

MenuFrameColors& Stored() {
    static MenuFrameColors colors;  // invalid colours: take the palette's
    return colors;
}

}  // namespace

MenuFrameColors CurrentMenuFrameColors() {
    MenuFrameColors c = Stored();
    const QPalette pal = QApplication::palette();
    if (!c.outer.isValid()) c.outer = pal.color(QPalette::Dark);
    if (!c.middle.isValid()) c.middle = pal.color(QPalette::Dark);
    if (!c.inner.isValid()) c.inner = pal.color(QPalette::Window);
    return c;
}

void SetMenuFrameColors(const MenuFrameColors& colors) {
    Stored() = colors;
}

void ResetMenuFrameColors() {
    Stored() = {};
}

MenuFrameStyle::MenuFrameStyle(QStyle* base) : QProxyStyle(base) {}

void MenuFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameMenu) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    MenuFrameColors c = CurrentMenuFrameColors();
    QRect r = option->rect.adjusted(0, 0, -1, -1);
    painter->save();
    painter->setBrush(Qt::NoBrush);
    for (const QColor& line : {c.outer, c.middle, c.inner}) {
        painter->setPen(line);
        painter->drawRect(r);
        r.adjust(1, 1, -1, -1);
    }
    painter->restore();
}

int MenuFrameStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                const QWidget* widget) const {
    if (metric == PM_MenuPanelWidth) return 3;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void InstallMenuFrame(QApplication& app) {
    if (qobject_cast<MenuFrameStyle*>(app.style())) return;
    app.setStyle(new MenuFrameStyle(QStyleFactory::create(app.style()->name())));
}

}  // namespace orvel
