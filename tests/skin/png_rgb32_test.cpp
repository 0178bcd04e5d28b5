// SPDX-License-Identifier: MIT
#include "skin/qt/png_rgb32.h"

#include <gtest/gtest.h>
#include <png.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <random>
#include <vector>

namespace orvel {
namespace {

struct PngKind {
    const char* name;
    int colorType;
    int depth;
    bool interlaced = false;
    bool transparency = false;  // a tRNS chunk
    int paletteSize = 256;
};

int Channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;
    }
}

void Append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A picture of random samples in the given kind, written by libpng itself, so that every
// row filter, bit depth and the interlacing come out as other programs write them.
QByteArray WritePng(const PngKind& kind, int width, int height) {
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(png, &bytes, Append, nullptr);
    png_set_check_for_invalid_index(png, 0);  // other writers do not all check
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), kind.depth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::mt19937 random(unsigned(kind.colorType * 100 + kind.depth));
    std::vector<png_color> palette(std::size_t(kind.paletteSize));
    for (auto& c : palette)
        c = {png_byte(random()), png_byte(random()), png_byte(random())};
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), kind.paletteSize);
    std::vector<png_byte> alphas(std::size_t(kind.paletteSize), 0x40);
    png_color_16 transparent{};
    transparent.index = 3;
    transparent.gray = transparent.red = transparent.green = transparent.blue = 0;
    if (kind.transparency) png_set_tRNS(png, info, alphas.data(), kind.paletteSize, &transparent);
    png_write_info(png, info);
    const std::size_t rowBytes = (std::size_t(width) * Channels(kind.colorType) * kind.depth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(std::size_t(height), std::vector<png_byte>(rowBytes, 0));
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        for (auto& b : row) b = png_byte(random());
        // Runs of one value too, so that the compressor's and the filters' other paths show.
        for (std::size_t i = rowBytes / 2; i < rowBytes; ++i) row[i] = row[rowBytes / 2];
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A valid palette picture of one colour, quick to write however large.
QByteArray WriteBlankPng(int width, int height) {
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(png, &bytes, Append, nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color black{0, 0, 0};
    png_set_PLTE(png, info, &black, 1);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(width), 0);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Qt's own way to the same image: its reader, then a conversion to RGB32.
QImage ThroughQt(const QByteArray& bytes) {
    return QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
}

void ExpectSamePixels(const QImage& ours, const QImage& qt) {
    ASSERT_FALSE(ours.isNull());
    ASSERT_EQ(ours.format(), QImage::Format_RGB32);
    ASSERT_EQ(ours.size(), qt.size());
    for (int y = 0; y < qt.height(); ++y) {
        for (int x = 0; x < qt.width(); ++x) {
            ASSERT_EQ(ours.pixel(x, y), qt.pixel(x, y)) << x << "," << y;
        }
    }
}

TEST(PngRgb32, EveryKindGivesThePixelsQtGives) {
    const PngKind kinds[] = {
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette 8, transparent entries", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"palette 8, interlaced", PNG_COLOR_TYPE_PALETTE, 8, true},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false, false, 16},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, false, 2},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 8, transparent value", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
        {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"RGB 8", PNG_COLOR_TYPE_RGB, 8},
        {"RGB 8, transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"RGB 8, interlaced", PNG_COLOR_TYPE_RGB, 8, true},
        {"RGB 16", PNG_COLOR_TYPE_RGB, 16},
        {"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // An odd width, so that rows of packed pixels end inside a byte.
        const QByteArray bytes = WritePng(kind, 37, 23);
        ExpectSamePixels(DecodePngRgb32(bytes), ThroughQt(bytes));
    }
}

TEST(PngRgb32, TheShippedSkinsGiveThePixelsQtGives) {
    const QDir skins(QString::fromLocal8Bit(std::getenv("ORVEL_BUNDLE_DIR")) + "/skins");
    const QStringList files = skins.entryList({"*.png"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(skins.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ExpectSamePixels(DecodePngRgb32(bytes), ThroughQt(bytes));
    }
}

TEST(PngRgb32, RefusesWhatIsNoWholePicture) {
    const PngKind palette{"palette 8", PNG_COLOR_TYPE_PALETTE, 8};
    const QByteArray whole = WritePng(palette, 64, 64);
    EXPECT_TRUE(DecodePngRgb32(QByteArray("BM not a png at all")).isNull());
    EXPECT_TRUE(DecodePngRgb32(QByteArray()).isNull());
    EXPECT_TRUE(DecodePngRgb32(whole.left(whole.size() / 2)).isNull());
    QByteArray damaged = whole;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    EXPECT_TRUE(DecodePngRgb32(damaged).isNull());
    // Past 256 MB of pixels a picture is refused, as Qt's reader refuses it, even when whole;
    // just below, it is read.
    EXPECT_TRUE(DecodePngRgb32(WriteBlankPng(8193, 8193)).isNull());
    EXPECT_EQ(DecodePngRgb32(WriteBlankPng(8192, 8192)).size(), QSize(8192, 8192));
}

}  // namespace
}  // namespace orvel
