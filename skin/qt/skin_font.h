// SPDX-License-Identifier: MIT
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

// Captions that do not fit get smaller down to this size before they are cut.
inline constexpr double kSkinFontFloor = 9.0;

// The largest size from `pixels` down to the floor (or `pixels`, when it is smaller) at which
// `text` fits `width`; the floor when none does.
double FittingSkinFontSize(const QString& text, int width, double pixels,
                           double floor = kSkinFontFloor);

}  // namespace orvel
