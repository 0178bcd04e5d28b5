// SPDX-License-Identifier: MIT
#include "skin/qt/skin_font.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace orvel {

QFont SkinFont(double pixels) {
    QFont font(kSkinFontFace);
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(QFont::Normal);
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
