// SPDX-License-Identifier: MIT
#pragma once
// Draws a window's five skin images from its layout: one dark theme, accent RGB(0, 122, 204).

#include <QImage>

#include "layout.h"

namespace orvel::skingen {

// The face of the legends and the wordmark drawn into the images. The images are part of the
// build's output: the face is a build dependency (fonts-dejavu-core), never whatever the
// build machine happens to resolve the name to.
inline constexpr const char* kImageFontFace = "DejaVu Sans";

enum class State { Normal, Over, Down, Disable };

// The whole window with every control in `state`.
// `scale` 2 paints the picture for a screen of twice the pixel density, at the same layout.
QImage PaintWindow(const WindowLayout& layout, State state, int scale = 1);
// Pure white outside the window's shape, black inside.
QImage PaintMask(const WindowLayout& layout, int scale = 1);
// Background of the drop-down list; every pixel belongs to the list's shape.
QImage PaintListMask();

}  // namespace orvel::skingen
