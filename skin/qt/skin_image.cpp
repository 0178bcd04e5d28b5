// SPDX-License-Identifier: MIT
#include "skin/qt/skin_image.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bounded_file.h"
#include "skin/qt/png_rgb32.h"
#include "skin/qt/skin_image_preload.h"
#include "skin/skin_file.h"

namespace orvel {

QImage LoadSkinImage(const std::filesystem::path& path) {
    if (std::optional<QImage> preloaded = TakePreloadedSkinImage(path)) return *std::move(preloaded);
    return DecodeSkinImageFile(path);
}

QImage LoadSkinImageFor(const std::filesystem::path& path, double screenRatio) {
    if (screenRatio > 1.0) {
        QImage sharp = LoadSkinImage(HiDpiImagePath(path));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2);
            return sharp;
        }
    }
    return LoadSkinImage(path);
}

namespace {

// Read without QFile: no Qt object is made, so any thread may read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    if (path.empty()) return std::nullopt;
    FileRead file = ReadRegularFile(path, kSkinPictureMaxBytes);
    if (!file.ok()) return std::nullopt;
    return std::move(file.bytes);
}

QByteArrayView View(const std::string& bytes) {
    return QByteArrayView(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

QImage DecodeSkinImageFile(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return {};
    QImage image = DecodePngRgb32(View(*bytes));
    if (!image.isNull()) return image;
    // Other formats, and PNG files our decoder refuses but Qt's may still read.
    image = QImage::fromData(View(*bytes));
    if (image.isNull()) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage DecodePngFileWithoutQObjects(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    return bytes ? DecodePngRgb32(View(*bytes)) : QImage();
}

QRegion RegionFromMask(const QImage& mask) {
    if (mask.isNull()) return {};
    const QImage img = mask.convertToFormat(QImage::Format_RGB32);
    // Runs are collected as banded, sorted rectangles, as setRects wants, in batches that
    // bound the memory of one step. A row whose runs repeat the row above extends that row's
    // rectangles instead of adding new ones, so a plain shape costs a few rectangles, not one
    // per row.
    constexpr std::size_t kBatch = 2000;
    std::vector<QRect> batch;
    batch.reserve(kBatch);
    std::vector<std::pair<int, int>> row, previous;  // [start, end) of each run
    std::size_t previousFirst = 0;  // where the previous row's rectangles start in `batch`
    bool previousInBatch = false;
    QRegion region;
    auto flush = [&] {
        if (batch.empty()) return;
        QRegion part;
        part.setRects(batch.data(), int(batch.size()));
        region = region.united(part);
        batch.clear();
        previousInBatch = false;
    };
    const int width = img.width();
    const QRgb* previousLine = nullptr;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Most rows of a mask repeat the one above pixel for pixel: a comparison of the bytes
        // tells so without finding the runs again.
        const bool same = previousLine && std::memcmp(line, previousLine, width * sizeof(QRgb)) == 0;
        previousLine = line;
        if (same && (previous.empty() || previousInBatch)) {
            for (std::size_t i = previousFirst; !previous.empty() && i < batch.size(); ++i)
                batch[i].setBottom(batch[i].bottom() + 1);
            continue;
        }
        row.clear();
        for (int x = 0; x < width;) {
            while (x < width && (line[x] & 0xFFFFFF) == 0xFFFFFF) ++x;
            int start = x;
            while (x < width && (line[x] & 0xFFFFFF) != 0xFFFFFF) ++x;
            if (x > start) row.emplace_back(start, x);
        }
        if (!row.empty() && previousInBatch && row == previous) {
            for (std::size_t i = previousFirst; i < batch.size(); ++i)
                batch[i].setBottom(batch[i].bottom() + 1);
            continue;
        }
        if (batch.size() + row.size() > kBatch) flush();
        previousFirst = batch.size();
        bool split = false;  // a row of more runs than a batch holds
        for (auto [start, end] : row) {
            if (batch.size() == kBatch) {
                flush();
                split = true;
            }
            batch.emplace_back(start, y, end - start, 1);
        }
        previous.swap(row);
        previousInBatch = !previous.empty() && !split;
    }
    flush();
    return region;
}

QImage CutImage(const QImage& source, const QRect& rect) {
    if (rect.isEmpty() || source.isNull()) return {};
    const int ratio = std::max(1, qRound(source.devicePixelRatio()));
    const QSize logical = source.size() / ratio;
    const QRect part(rect.topLeft(), rect.size().boundedTo(logical));
    QImage cut = source.copy(QRect(part.topLeft() * ratio, part.size() * ratio));
    cut.setDevicePixelRatio(ratio);
    return cut;
}

void DrawSkinImage(QPainter& painter, QPoint at, const QImage& image) {
    if (image.isNull()) return;
    const double scale = painter.device()->devicePixelRatioF() / image.devicePixelRatio();
    const bool whole = scale >= 1 && std::abs(scale - std::round(scale)) < 1e-6;
    if (!whole) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(at, image);
}

ButtonImages StateImages::Cut(const QRect& rect) const {
    QImage pressed = CutImage(down, rect);
    return {CutImage(normal, rect), CutImage(over, rect), pressed, CutImage(disable, rect),
            pressed};
}

ButtonImages StateImages::CutPressedAtRest(const QRect& rect) const {
    ButtonImages images = Cut(rect);
    images.normal = images.pressed;
    return images;
}

}  // namespace orvel
