#pragma once
// The face all skinned controls draw their texts in, and the text drawing they share.

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

namespace orvel {

inline constexpr const char* kSkinFontFace = "Arial";

// "Arial" at a pixel size, regular weight.
QFont SkinFont(double pixels);

// One line, no wrapping, an ellipsis where it does not fit.
void DrawSkinText(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                  const QString& text);

}  // namespace orvel
