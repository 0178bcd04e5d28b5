// SPDX-License-Identifier: MIT
#pragma once
// A PNG file's bytes decoded straight into an opaque RGB32 image, the form skins are drawn
// from, without the toolkit's detour through an indexed or alpha image and a conversion of
// every pixel after it. The colours are those Qt's reader and a conversion to RGB32 give:
// alpha is dropped, not blended, and 16-bit channels are rounded to 8 bits.

#include <QByteArrayView>
#include <QImage>

namespace orvel {

// A null image when the bytes are not a PNG file, are damaged, or would take more than
// 256 MB; the caller may then still try the toolkit's readers.
QImage DecodePngRgb32(QByteArrayView bytes);

}  // namespace orvel
