// SPDX-License-Identifier: MIT
#pragma once
// Where a pop-up of a skinned window opens on the screen.
//
// Under a reparenting window manager the toolkit's own idea of a top-level window's screen
// position (what mapToGlobal adds to the point) lags behind: right after the window was shown
// or moved it may still be the position before the manager placed it. The widget's own
// geometry is set the moment the window moves, so the top-left corner of its surface plus the
// point's place inside it, as the skin lays the controls out, is where the point is on the
// screen.

#include <QPoint>
#include <QWidget>

namespace orvel {

inline QPoint PopupScreenPoint(const QWidget* widget, const QPoint& local) {
    const QWidget* window = widget->window();
    return window->geometry().topLeft() + widget->mapTo(window, local);
}

}  // namespace orvel
