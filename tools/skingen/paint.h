// SPDX-License-Identifier: MIT
#pragma once
// Draws a window's five skin images from its layout: one dark theme, accent RGB(0, 122, 204).

#include <QImage>

#include "layout.h"

namespace orvel::skingen {

enum class State { Normal, Over, Down, Disable };

// The whole window with every control in `state`.
QImage PaintWindow(const WindowLayout& layout, State state);
// Pure white outside the window's shape, black inside.
QImage PaintMask(const WindowLayout& layout);
// Background of the drop-down list; every pixel belongs to the list's shape.
QImage PaintListMask();

}  // namespace orvel::skingen
