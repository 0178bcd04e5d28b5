// SPDX-License-Identifier: MIT
#pragma once
// Skin images: loading, the window shape made from a mask, and cutting a control's pictures
// out of the whole-window images.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <filesystem>

#include "skin/button_pos.h"
#include "skin/screen_geometry.h"

class QPainter;

namespace orvel {

// Reads the whole file and decodes it with any format Qt knows (BMP, PNG, JPEG, GIF, ...),
// or takes it from the pictures decoded ahead (skin_image_preload.h). A missing or
// undecodable file, or an empty path, gives a null image.
QImage LoadSkinImage(const std::filesystem::path& path);
// The picture for a screen of `screenRatio` device pixels per pixel: above 1, the skin's 2x
// picture (HiDpiImagePath) with its device pixel ratio set to 2, so it paints at the 1x size;
// otherwise, or where the skin has none, the 1x picture.
QImage LoadSkinImageFor(const std::filesystem::path& path, double screenRatio);
// The same, always from the file.
QImage DecodeSkinImageFile(const std::filesystem::path& path);
// A PNG file decoded with no Qt object made on the way (the file is read by the C++ library),
// so that a thread may do it before the program's QApplication exists: Qt takes the first
// thread that makes a QObject for the program's main thread. Null for any other format, a
// missing file, or a PNG file our decoder refuses.
QImage DecodePngFileWithoutQObjects(const std::filesystem::path& path);

// The union of every horizontal run of pixels that are not pure white (red, green and blue
// all 255), row by row. An all-white or null image gives an empty region.
QRegion RegionFromMask(const QImage& mask);

// Saturated to what a screen can hold (screen_geometry.h).
inline QRect ToQRect(const SkinRect& r) {
    const ScreenRect s = ToScreenRect(r);
    return QRect(s.x, s.y, s.width, s.height);
}

// A new image of the rectangle's size holding that part of `source`, the rectangle being in
// pixels of the 1x picture (a 2x source gives the 2x part, with its ratio); parts outside the
// source are black. An empty rectangle or a null source gives a null image. A rectangle
// larger than the whole source is cut to the source's size from its top-left corner: a
// control can show no more of its window than the window has, and the picture stays small.
QImage CutImage(const QImage& source, const QRect& rect);

// Draws a skin picture with its top-left corner at `at`. Where the painter's density is not a
// whole multiple of the picture's (a 2x picture on a 1.5x screen), it is resampled smoothly:
// taking the nearest pixel would drop whole rows and columns of its thin lines. A picture
// drawn at its own density, or enlarged a whole number of times, stays pixel for pixel.
void DrawSkinImage(QPainter& painter, QPoint at, const QImage& image);

// The five pictures of a skinned button.
struct ButtonImages {
    QImage normal, hover, pressed, disabled, checked;
};

// The four state images of a window, from which its buttons are cut.
struct StateImages {
    QImage normal, over, down, disable;

    // normal from Normal, hover from Over, pressed and checked from Down, disabled from
    // Disable.
    ButtonImages Cut(const QRect& rect) const;
    // The same set resting on its pressed picture: how a key that no longer sends its
    // factory code looks.
    ButtonImages CutPressedAtRest(const QRect& rect) const;
};

}  // namespace orvel
