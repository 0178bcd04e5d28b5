// SPDX-License-Identifier: MIT
#include "skin/qt/skin_font.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

QFont SkinFace() {
    QFont font(QStringList{kSkinFontFace, kSkinFontMetricTwin});
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

QFont SkinFont(double pixels) {
    QFont font = SkinFace();
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    return font;
}

QFont SkinFontPoints(double points) {
    QFont font = SkinFace();
    font.setPointSizeF(points);
    return font;
}

void DrawSkinText(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                  const QString& text) {
    QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(alignment | Qt::TextSingleLine), shown);
}

double FittingSkinFontSize(const QString& text, int width, double pixels, double floor) {
    floor = std::min(floor, pixels);
    for (double size = pixels; size > floor; size -= 1) {
        if (QFontMetrics(SkinFont(size)).horizontalAdvance(text) <= width) return size;
    }
    return floor;
}

}  // namespace orvel
