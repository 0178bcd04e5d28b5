// SPDX-License-Identifier: MIT
#include "skin/qt/window_shape.h"

#include <QGuiApplication>

namespace orvel {

void ShapeWindow(QWidget* window, const QRegion& shape) {
    if (shape.isEmpty()) {
        window->clearMask();
        return;
    }
    // Painting of a top-level window is not cut by its mask (PaintSkinBackground cuts it); a
    // translucent window's surface starts clear, so what the mask leaves out stays clear. The
    // Wayland platform makes the mask the surface's input region.
    if (window->isWindow() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        window->setAttribute(Qt::WA_TranslucentBackground);
    window->setMask(shape);
}

}  // namespace orvel
