// SPDX-License-Identifier: MIT
#pragma once
// The frame of every popup menu the program draws itself: three nested one-pixel lines,
// outermost first, in process-wide colours. By default the outer two are the palette's shadow
// colour and the inner one the menu colour; a window that opens a CExMenu first sets them
// (RGB(0, 122, 204), white, white). Menus shown by the desktop itself, such as a tray menu
// exported to a StatusNotifier host, are drawn by that host and keep its frame.

#include <QColor>
#include <QProxyStyle>

class QApplication;

namespace orvel {

struct MenuFrameColors {
    QColor outer, middle, inner;
};

MenuFrameColors CurrentMenuFrameColors();
void SetMenuFrameColors(const MenuFrameColors& colors);
// Back to the palette's colours.
void ResetMenuFrameColors();

// The style that draws the frame; everything else is the base style's.
class MenuFrameStyle : public QProxyStyle {
    Q_OBJECT
  public:
    explicit MenuFrameStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// From program start: every menu of the application gets the frame. Installed once; later
// calls do nothing.
void InstallMenuFrame(QApplication& app);

}  // namespace orvel
