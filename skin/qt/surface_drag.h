// SPDX-License-Identifier: MIT
#pragma once
// A skinned window has no title bar: a left press on its own surface moves it instead, until the
// button is released. Each window forwards its mouse events here after its own steps.
//
// On Wayland the compositor's own move is asked for: it ignores a client's move (a client does
// not even know where its window is). Under X11 the window follows the pointer by itself, as
// it always has: the window manager's move (_NET_WM_MOVERESIZE) was asked for and said yes
// under openbox, and then did not move the window.

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <QWindow>

namespace orvel {

class SurfaceDrag {
public:
    static bool OnWayland() {
        return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    }

    // True when the press starts a drag (left button only).
    bool Press(const QWidget& window, const QMouseEvent& event) {
        if (event.button() != Qt::LeftButton) return false;
        QWindow* handle = window.windowHandle();
        if (handle && OnWayland() && handle->startSystemMove()) return true;
        dragging_ = true;
        offset_ = event.globalPosition().toPoint() - window.pos();
        return true;
    }
    void Move(QWidget& window, const QMouseEvent& event) const {
        if (dragging_) window.move(event.globalPosition().toPoint() - offset_);
    }
    void Release() { dragging_ = false; }

private:
    bool dragging_ = false;
    QPoint offset_;
};

}  // namespace orvel
