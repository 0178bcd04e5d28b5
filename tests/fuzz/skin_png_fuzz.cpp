// SPDX-License-Identifier: MIT
// Any bytes as a skin picture: the decoder gives a null image or a whole opaque RGB32 one,
// and never reads or writes outside what it was given and what it made.
#include <QImage>
#include <cstdint>

#include "skin/qt/png_rgb32.h"

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QImage image = DecodePngRgb32(QByteArrayView(data, qsizetype(size)));
    if (image.isNull()) return 0;
    if (image.format() != QImage::Format_RGB32 || image.width() <= 0 || image.height() <= 0)
        __builtin_trap();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0xFF) __builtin_trap();
        }
    }
    return 0;
}
