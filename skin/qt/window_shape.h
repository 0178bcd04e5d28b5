// SPDX-License-Identifier: MIT
#pragma once
// A window shaped by its skin's mask. Under X11 the shape is the window's own (the X server
// cuts it). Wayland has no window shapes: there the window's surface carries an alpha channel,
// left clear where the mask is, so the desktop shows through the cut corners, and the mask is
// the surface's input region, so a click there reaches what lies below.

#include <QRegion>
#include <QWidget>

namespace orvel {

// Shapes `window` by `shape`; an empty shape leaves it rectangular. Call before the window is
// first shown: the surface's pixel format is chosen when it is made.
void ShapeWindow(QWidget* window, const QRegion& shape);

}  // namespace orvel
