// SPDX-License-Identifier: MIT
#pragma once
// Skin images as palette images: decoding a picture of one byte a pixel costs about a third of
// one of four bytes a pixel, and the windows decode their pictures before they appear.

#include <QImage>

namespace orvel::skingen {

// The image with at most 256 colours. An image that has no more keeps every pixel; otherwise
// the 256 most frequent colours stay exact and each rarer one (the edge pixels of smoothed
// text and shapes) becomes the nearest of them.
QImage ToPalettedImage(const QImage& image);

}  // namespace orvel::skingen
