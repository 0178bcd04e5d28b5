// SPDX-License-Identifier: MIT
#include "skin/qt/skin_image.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>

#include "skin/qt/skin_image_preload.h"
#include "skin/skin_file.h"

namespace orvel {
namespace {

long long Area(const QRegion& region) {
    long long area = 0;
    for (const QRect& r : region) area += qint64(r.width()) * r.height();
    return area;
}

// Every pixel of the region is a non-white pixel of the image, and every such pixel is in it.
void ExpectRegionMatches(const QImage& image, const QRegion& region) {
    long long inside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            bool white = (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
            inside += !white;
            ASSERT_EQ(region.contains(QPoint(x, y)), !white) << x << "," << y;
        }
    }
    EXPECT_EQ(Area(region), inside);
}

TEST(RegionFromMask, AllWhiteOrNullIsEmpty) {
    QImage white(40, 30, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(RegionFromMask(white).isEmpty());
    EXPECT_TRUE(RegionFromMask(QImage()).isEmpty());
}

TEST(RegionFromMask, KnownShapeGivesItsExactArea) {
    // An L of 20x10 + 10x20 with a 2x2 hole, on white; near-white still belongs to the window.
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(QRect(5, 5, 20, 10), Qt::black);
    p.fillRect(QRect(5, 15, 10, 20), QColor(254, 255, 255));
    p.fillRect(QRect(8, 8, 2, 2), Qt::white);
    p.end();
    QRegion region = RegionFromMask(img);
    EXPECT_EQ(Area(region), 20 * 10 + 10 * 20 - 4);
    ExpectRegionMatches(img, region);
}

TEST(RegionFromMask, ManyRunsAcrossBatchesAndOtherFormats) {
    // Every other pixel white: 50 runs a row, 5000 in all, more than two batches.
    QImage img(100, 100, QImage::Format_RGB888);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            img.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QRegion region = RegionFromMask(img);
    EXPECT_EQ(Area(region), 5000);
    ExpectRegionMatches(img.convertToFormat(QImage::Format_RGB32), region);
}

TEST(RegionFromMask, RowWithMoreRunsThanABatch) {
    QImage img(4500, 3, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4500; x += 2) img.setPixel(x, y, qRgb(0, 0, 0));
    EXPECT_EQ(Area(RegionFromMask(img)), 3 * 2250);
}

TEST(SkinImages, LoadAnyFormatAndFailSoftly) {
    QTemporaryDir dir;
    QImage source(7, 5, QImage::Format_RGB32);
    source.fill(QColor(10, 120, 200));
    for (const char* format : {"BMP", "PNG", "JPG", "GIF"}) {
        SCOPED_TRACE(format);
        QString path = dir.filePath(QString("x.") + format);
        if (!source.save(path, format)) {
            EXPECT_STRNE(format, "PNG");
            continue;  // a format this Qt cannot write
        }
        QImage loaded = LoadSkinImage(path.toStdString());
        ASSERT_FALSE(loaded.isNull());
        EXPECT_EQ(loaded.size(), QSize(7, 5));
    }
    QFile garbage(dir.filePath("bad.bmp"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("BM not really a bitmap");
    garbage.close();
    EXPECT_TRUE(LoadSkinImage(garbage.fileName().toStdString()).isNull());
    EXPECT_TRUE(LoadSkinImage(dir.filePath("missing.png").toStdString()).isNull());
    EXPECT_TRUE(LoadSkinImage("").isNull());
}

// A window's Normal, Mask, Disable and Down pictures decoded ahead are what the file gives,
// handed over once; its Over picture and any other path are read from the file as before.
TEST(SkinImages, PicturesDecodedAheadAreTakenOnce) {
    const std::filesystem::path skins = std::filesystem::path(std::getenv("ORVEL_BUNDLE_DIR")) / "skins";
    const SkinFile file = SkinFile::Load(skins, kSkinMain);
    const std::filesystem::path normal = file.ImagePath(SkinImage::Normal);
    const std::filesystem::path mask = file.ImagePath(SkinImage::Mask);
    ASSERT_FALSE(TakePreloadedSkinImage(normal).has_value());

    PreloadSkinWindows(skins, {kSkinMain});
    const std::optional<QImage> preloaded = TakePreloadedSkinImage(normal);
    ASSERT_TRUE(preloaded.has_value());
    EXPECT_EQ(*preloaded, DecodeSkinImageFile(normal));
    EXPECT_FALSE(TakePreloadedSkinImage(normal).has_value());
    EXPECT_FALSE(TakePreloadedSkinImage(file.ImagePath(SkinImage::Over)).has_value());
    for (SkinImage state : {SkinImage::Disable, SkinImage::Down}) {
        const std::filesystem::path path = file.ImagePath(state);
        const std::optional<QImage> ahead = TakePreloadedSkinImage(path);
        ASSERT_TRUE(ahead.has_value()) << path;
        EXPECT_EQ(*ahead, DecodeSkinImageFile(path));
        EXPECT_FALSE(TakePreloadedSkinImage(path).has_value());
    }
    // Through LoadSkinImage, as the windows ask for them.
    EXPECT_EQ(LoadSkinImage(mask), DecodeSkinImageFile(mask));
    EXPECT_FALSE(TakePreloadedSkinImage(mask).has_value());
}

// A window picture in a format only Qt reads is left by the thread to its asker, who still
// gets it; a missing one stays null.
TEST(SkinImages, APreloadedPictureOfAnotherFormatIsReadByItsAsker) {
    QTemporaryDir dir;
    QImage source(9, 6, QImage::Format_RGB32);
    source.fill(QColor(10, 120, 200));
    ASSERT_TRUE(source.save(dir.filePath("normal.bmp"), "BMP"));
    QFile ini(dir.filePath(kSkinMain));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SCREEN]\nNormal=normal.bmp\nMask=missing.png\n");
    ini.close();
    const std::filesystem::path folder = dir.path().toStdString();
    PreloadSkinWindows(folder, {kSkinMain});
    const QImage normal = LoadSkinImage(folder / "normal.bmp");
    ASSERT_EQ(normal.size(), QSize(9, 6));
    EXPECT_EQ(normal.pixel(4, 3), source.pixel(4, 3));
    EXPECT_TRUE(LoadSkinImage(folder / "missing.png").isNull());
}

TEST(SkinImages, CutTakesThePartUnderTheRectangle) {
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::black);
    img.setPixel(5, 3, qRgb(1, 2, 3));
    QImage cut = CutImage(img, QRect(5, 3, 4, 2));
    ASSERT_EQ(cut.size(), QSize(4, 2));
    EXPECT_EQ(cut.pixel(0, 0) & 0xFFFFFF, 0x010203u);
    EXPECT_TRUE(CutImage(img, QRect()).isNull());
    EXPECT_TRUE(CutImage(QImage(), QRect(0, 0, 4, 4)).isNull());
    // Beyond the image the cut is black, and still of the rectangle's size.
    EXPECT_EQ(CutImage(img, QRect(18, 8, 5, 5)).size(), QSize(5, 5));
}

}  // namespace
}  // namespace orvel
