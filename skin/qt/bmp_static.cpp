// SPDX-License-Identifier: MIT
#include "skin/qt/bmp_static.h"

#include "skin/qt/skin_accessible.h"

#include <QMouseEvent>
#include <QPainter>

#include "skin/qt/skin_font.h"
#include "skin/qt/skin_image.h"

namespace orvel {

CBmpStatic::CBmpStatic(QWidget* parent) : QWidget(parent) {
    UseSkinAccessibility();
}

void CBmpStatic::SetBackground(const QImage& image) {
    background_ = image;
    update();
}

void CBmpStatic::SetText(const QString& text) {
    text_ = text;
    setToolTip(text);
    update();
}

void CBmpStatic::SetTextSize(double pixels) {
    textSize_ = pixels;
    update();
}

void CBmpStatic::SetTextColor(uint32_t argb) {
    textColor_ = argb;
    update();
}

void CBmpStatic::SetAlignment(int alignment) {
    alignment_ = alignment;
    update();
}

void CBmpStatic::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawSkinImage(p, {0, 0}, background_);
    if (text_.isEmpty()) return;
    p.setFont(SkinFont(textSize_));
    p.setPen(QColor::fromRgba(textColor_));
    Qt::Alignment h = alignment_ == kCentre  ? Qt::AlignHCenter
                      : alignment_ == kRight ? Qt::AlignRight
                                             : Qt::AlignLeft;
    DrawSkinText(p, rect(), h | Qt::AlignVCenter, text_);
}

void CBmpStatic::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace orvel
