// SPDX-License-Identifier: MIT
#pragma once
// Draws a window's five skin images from its layout: one dark theme, accent RGB(0, 122, 204).

#include <QImage>

#include "layout.h"

namespace orvel::skingen {

enum class State { Normal, Over, Down, Disable };

// The whole window with every control in `state`.
// `scale` 2 paints the picture for a screen of twice the pixel density, at the same layout.
QImage PaintWindow(const WindowLayout& layout, State state, int scale = 1);
// Pure white outside the window's shape, black inside.
QImage PaintMask(const WindowLayout& layout, int scale = 1);
// Background of the drop-down list; every pixel belongs to the list's shape.
QImage PaintListMask();

}  // namespace orvel::skingen
