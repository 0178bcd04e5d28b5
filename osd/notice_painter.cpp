// SPDX-License-Identifier: MIT
#include "osd/notice_painter.h"

#include <QFontMetrics>
#include <QPainter>

namespace orvel {
namespace {

QColor ToQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

}  // namespace

QImage PaintNotice(QSize size, const QFont& font, const OsdFrame& frame, uint8_t alpha) {
    QImage opaque(size, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&opaque);
        painter.fillRect(opaque.rect(), ToQColor(frame.background));
        painter.setFont(font);
        painter.setPen(ToQColor(frame.textColour));
        // The frame names the top of the text; Qt draws from the baseline.
        painter.drawText(frame.textX, frame.textY + QFontMetrics(font).ascent(),
                         QString::fromUtf8(frame.text.data(), qsizetype(frame.text.size())));
    }
    if (alpha == 255) return opaque;
    QImage faded(size, QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(alpha / 255.0);
    painter.drawImage(0, 0, opaque);
    return faded;
}

}  // namespace orvel
