// SPDX-License-Identifier: MIT
#pragma once
// A skinned window has no title bar: a left press on its own surface moves it instead, until the
// button is released. Each window forwards its mouse events here after its own steps.

#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace orvel {

class SurfaceDrag {
public:
    // True when the press starts a drag (left button only).
    bool Press(const QWidget& window, const QMouseEvent& event) {
        if (event.button() != Qt::LeftButton) return false;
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
