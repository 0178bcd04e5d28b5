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
//
// A Wayland client never knows where its windows are: a pop-up is placed relative to its parent
// surface, and the toolkit finds that offset by taking the parent's position as its native
// window has it off the pop-up's point. That position is not the widget's (a dialog centred over
// its owner moved the widget, not the surface), so there the point is made from the native
// window's position, and the pop-up lands at the point's place inside the window.

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <QWindow>

namespace orvel {

inline QPoint PopupScreenPoint(const QWidget* widget, const QPoint& local) {
    const QWidget* window = widget->window();
    const QPoint inWindow = widget->mapTo(window, local);
    const QWindow* surface = window->windowHandle();
    if (surface && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return surface->mapToGlobal(inWindow);
    return window->geometry().topLeft() + inWindow;
}

}  // namespace orvel
