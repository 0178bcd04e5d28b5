// SPDX-License-Identifier: MIT
#include "skin/qt/window_shape.h"

#include <QGuiApplication>

namespace orvel {

void ShapeWindow(QWidget* window, const QRegion& shape) {
    if (shape.isEmpty()) {
        window->clearMask();
        return;
    }
    // Painting is clipped to the mask; a translucent window's surface starts clear, so what the
    // mask leaves out stays clear.
    if (window->isWindow() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        window->setAttribute(Qt::WA_TranslucentBackground);
    window->setMask(shape);
}

}  // namespace orvel
