// SPDX-License-Identifier: MIT
// A screen of twice the pixel density (QT_SCALE_FACTOR=2): the windows take the skin's 2x
// pictures, painted at that density, and keep the size, controls and shape of the 1x screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <filesystem>

#include <unistd.h>

#include "skin/qt/bitmap_btn.h"
#include "skin/qt/skin_builder.h"
#include "skin/qt/skin_image.h"
#include "skin/skin_file.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
const fs::path kSkins = fs::path(ORVEL_BUNDLE_DIR) / "skins";

// 2x2 blocks, at even positions, whose four pixels are not all the same: none in a 1x
// picture that was doubled, many along the edges of one drawn at twice the density.
int MixedBlocks(const QImage& picture) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    int mixed = 0;
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb c = img.pixel(x, y);
            mixed += img.pixel(x + 1, y) != c || img.pixel(x, y + 1) != c ||
                     img.pixel(x + 1, y + 1) != c;
        }
    return mixed;
}

class HiDpiSkins : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(qApp->devicePixelRatio(), 2.0); }
};

TEST_F(HiDpiSkins, A2xScreenGets2xPicturesAndTheSameClickAreas) {
    QWidget page;
    SkinBuilder b(&page, kSkins, kSkinShortcut);
    CBitmapBtn* clear = b.AddButton(1, u"Clear");
    SkinFace face = b.Finish();
    // The combination page of the layout: 520x232, Clear at 342,68 sized 100x32.
    EXPECT_EQ(page.size(), QSize(520, 232));
    EXPECT_EQ(clear->geometry(), QRect(342, 68, 100, 32));
    EXPECT_EQ(face.background.devicePixelRatio(), 2.0);
    EXPECT_EQ(face.background.size(), QSize(1040, 464));
    EXPECT_GT(MixedBlocks(face.background), 200) << "the 1x picture doubled";
    const QImage& button = clear->Images().normal;
    EXPECT_EQ(button.size(), QSize(200, 64));
    EXPECT_EQ(button.devicePixelRatio(), 2.0);
    EXPECT_GT(MixedBlocks(button), 20);
    // The shape, and so where a click lands, is the 1x mask's.
    const QImage mask1x = DecodeSkinImageFile(SkinFile::Load(kSkins, kSkinShortcut).ImagePath(SkinImage::Mask));
    ASSERT_EQ(mask1x.size(), QSize(520, 232));
    EXPECT_EQ(face.region, RegionFromMask(mask1x));
    EXPECT_EQ(face.region.boundingRect(), QRect(0, 0, 520, 232));
}

TEST_F(HiDpiSkins, ASkinWithout2xPicturesShowsIts1xOnes) {
    const fs::path folder = fs::temp_directory_path() / ("orvel-hidpi-" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(kSkins)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("shortcut_", 0) == 0 && name.find("@2x") == std::string::npos)
            fs::copy_file(e.path(), folder / name, fs::copy_options::overwrite_existing);
    }
    fs::copy_file(kSkins / kSkinShortcut, folder / kSkinShortcut,
                  fs::copy_options::overwrite_existing);
    QWidget page;
    SkinBuilder b(&page, folder, kSkinShortcut);
    CBitmapBtn* clear = b.AddButton(1, u"Clear");
    SkinFace face = b.Finish();
    EXPECT_EQ(page.size(), QSize(520, 232));
    EXPECT_EQ(face.background.devicePixelRatio(), 1.0);
    EXPECT_EQ(face.background.size(), QSize(520, 232));
    EXPECT_EQ(clear->Images().normal.size(), QSize(100, 32));
    fs::remove_all(folder);
}

// Lines one device pixel wide, alternating black and white, in a 2x picture of 40x20.
QImage FineLines() {
    QImage lines(80, 40, QImage::Format_RGB32);
    for (int y = 0; y < lines.height(); ++y)
        for (int x = 0; x < lines.width(); ++x)
            lines.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    lines.setDevicePixelRatio(2);
    return lines;
}

// Grey pixels (neither black nor white) in a picture of black and white lines.
int Greys(const QImage& picture) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    int greys = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int v = qRed(img.pixel(x, y));
            greys += v > 20 && v < 235;
        }
    return greys;
}

// A 2x picture drawn on screens of 1 to 4 device pixels a pixel: at 1, 1.5 and 3 the lines are
// averaged, not a nearest pixel's choice (which shows black and white bands of unequal width);
// at 2 and 4 each device pixel of the picture becomes one or two whole pixels.
TEST(DrawSkinImage, ResamplesSmoothlyOnlyWhereTheDensityIsNotAWholeMultiple) {
    const struct {
        double screen;
        bool greysExpected;
    } cases[] = {{1.0, true}, {1.5, true}, {2.0, false}, {3.0, true}, {4.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        QImage shown(QSize(40, 20) * c.screen, QImage::Format_RGB32);
        shown.setDevicePixelRatio(c.screen);
        shown.fill(Qt::red);
        {
            QPainter p(&shown);
            DrawSkinImage(p, {0, 0}, FineLines());
        }
        EXPECT_NE(shown.pixel(shown.width() - 1, shown.height() - 1), qRgb(255, 0, 0))
            << "the picture does not cover its place";
        EXPECT_EQ(Greys(shown) > shown.width() * shown.height() / 4, c.greysExpected);
    }
}

TEST(CutImage, TakesThe2xPartOfA2xPicture) {
    QImage source(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) source.setPixel(x, y, qRgb(x * 30, y * 30, 0));
    source.setDevicePixelRatio(2);
    // The rectangle is in 1x pixels: 1,1 sized 2x2 is the 2x pixels 2..5.
    const QImage part = CutImage(source, QRect(1, 1, 2, 2));
    ASSERT_EQ(part.size(), QSize(4, 4));
    EXPECT_EQ(part.devicePixelRatio(), 2.0);
    EXPECT_EQ(part.pixel(0, 0), qRgb(60, 60, 0));
    EXPECT_EQ(part.pixel(3, 3), qRgb(150, 150, 0));
    // Larger than the picture: cut to its 1x size of 4x4.
    EXPECT_EQ(CutImage(source, QRect(0, 0, 10, 10)).size(), QSize(8, 8));
}

}  // namespace
}  // namespace orvel

// The screen is made twice as dense before the application exists, as a user's setting does.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
