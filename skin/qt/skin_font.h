// SPDX-License-Identifier: MIT
#pragma once
// The face all skinned controls draw their texts in, and the text drawing they share.

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

namespace orvel {

// The skins are laid out for Arial's widths. Liberation Sans has the same widths and is free,
// so the package can depend on it (fonts-liberation2); a system without it that has Arial
// itself gets Arial. Any other face is wider or narrower and cuts or shrinks the captions.
inline constexpr const char* kSkinFontFace = "Liberation Sans";
inline constexpr const char* kSkinFontMetricTwin = "Arial";

// The skin face at a pixel size, regular weight.
QFont SkinFont(double pixels);
// The skin face at a point size, for the edit boxes, whose sizes are given in points.
QFont SkinFontPoints(double points);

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
