// SPDX-License-Identifier: MIT
#include "skin/qt/png_rgb32.h"

#include <png.h>

#include <array>
#include <cstring>
#include <vector>

namespace orvel {
namespace {

// The largest picture taken, as Qt's own image reader limits it: a skin is far smaller, and a
// damaged or hostile file must not make us reserve gigabytes.
constexpr std::size_t kMaxImageBytes = std::size_t(256) << 20;

struct MemoryInput {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (count > in->size - in->at) png_error(png, "truncated");
    std::memcpy(out, in->data + in->at, count);
    in->at += count;
}

// A damaged file is told by the null image we return, not on standard error.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Everything the decoding writes lives in the caller's frame, so that nothing of ours is
// left half-made in this frame when libpng jumps back into it on an error.
struct Output {
    QImage image;
    std::vector<png_byte> indexRow;
    std::vector<png_bytep> rows;
    std::array<QRgb, 256> palette;
};

// An 8-bit palette or grey picture, the kinds our skins and masks are, is looked up row by
// row into the image: one table read a pixel instead of three of libpng's transforms. A
// transparent colour changes nothing here, as alpha is dropped.
void ReadEightBitRows(png_structp png, png_infop info, int colorType, Output* out) {
    if (colorType == PNG_COLOR_TYPE_GRAY) {
        for (int i = 0; i < 256; ++i) out->palette[i] = qRgb(i, i, i);
    } else {
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        out->palette.fill(qRgb(0, 0, 0));
        for (int i = 0; i < count && i < 256; ++i)
            out->palette[i] = qRgb(colors[i].red, colors[i].green, colors[i].blue);
    }
    const int width = out->image.width();
    out->indexRow.resize(png_get_rowbytes(png, info));
    for (int y = 0; y < out->image.height(); ++y) {
        png_read_row(png, out->indexRow.data(), nullptr);
        auto* line = reinterpret_cast<QRgb*>(out->image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = out->palette[out->indexRow[x]];
    }
}

// Any other kind: libpng expands it to 8-bit blue, green, red and an opaque filler byte,
// which is RGB32's layout in memory.
void ReadExpandedRows(png_structp png, png_infop info, Output* out) {
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(out->image.bytesPerLine())) png_error(png, "layout");
    out->rows.resize(out->image.height());
    for (int y = 0; y < out->image.height(); ++y) out->rows[y] = out->image.scanLine(y);
    png_read_image(png, out->rows.data());
}

bool Decode(png_structp png, png_infop info, Output* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (width == 0 || height == 0 || std::size_t(width) * height * 4 > kMaxImageBytes) return false;
    out->image = QImage(int(width), int(height), QImage::Format_RGB32);
    if (out->image.isNull()) return false;
    const bool eightBitTable = colorType == PNG_COLOR_TYPE_PALETTE || colorType == PNG_COLOR_TYPE_GRAY;
    if (eightBitTable && depth == 8 && interlace == PNG_INTERLACE_NONE)
        ReadEightBitRows(png, info, colorType, out);
    else
        ReadExpandedRows(png, info, out);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

QImage DecodePngRgb32(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 8 || png_sig_cmp(data, 0, 8) != 0) return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return {};
    }
    MemoryInput in{data, std::size_t(bytes.size()), 0};
    png_set_read_fn(png, &in, ReadFromMemory);
#ifdef PNG_IGNORE_ADLER32
    // The chunks' checksums still catch a damaged file; zlib's second sum over every
    // decompressed byte costs a sixth of the decoding and adds nothing to them.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    Output out;
    bool ok = Decode(png, info, &out);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok ? std::move(out.image) : QImage();
}

}  // namespace orvel
