// SPDX-License-Identifier: MIT
#include "skin/qt/skin_builder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/bmp_static.h"

namespace orvel {
namespace {

// A skin folder with one skin file whose state images are each filled with one colour, so a
// cut picture tells where it came from.
class SkinFolder {
  public:
    static constexpr QRgb kNormal = qRgb(10, 10, 10), kOver = qRgb(20, 20, 20),
                          kDown = qRgb(30, 30, 30), kDisable = qRgb(40, 40, 40);

    SkinFolder() {
        WriteImage("n.png", QSize(120, 80), kNormal);
        WriteImage("o.png", QSize(120, 80), kOver);
        WriteImage("d.png", QSize(120, 80), kDown);
        WriteImage("x.png", QSize(120, 80), kDisable);
        // The shape: the left half of the window.
        QImage mask(120, 80, QImage::Format_RGB32);
        mask.fill(Qt::white);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 60; ++x) mask.setPixel(x, y, qRgb(0, 0, 0));
        mask.save(dir.filePath("m.bmp"));
        WriteSkin(
            "[SCREEN]\nMask=m.bmp\nNormal=n.png\nOver=o.png\nDown=d.png\nDisable=x.png\n"
            "[BUTTONPOS]\n1=Button,10,20,30,15\n2=Label,50,5,40,10\n3=Edit,0,60,100,20\n");
    }

    void WriteImage(const QString& name, QSize size, QRgb color) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(color);
        ASSERT_TRUE(img.save(dir.filePath(name)));
    }
    void WriteSkin(const char* text) {
        QFile f(dir.filePath("skin_test.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    std::filesystem::path path() const { return dir.path().toStdString(); }

    QTemporaryDir dir;
};

TEST(SkinBuilder, BuildsControlsFromTheStateImages) {
    SkinFolder folder;
    QWidget window;
    window.move(300, 200);
    SkinBuilder b(&window, folder.path(), "skin_test.ini");
    CBitmapBtn* button = b.AddButton(1, u"Go", 15, 1);
    ButtonImages remapped = b.states().CutPressedAtRest(b.Rect(1));
    EXPECT_EQ(remapped.normal.pixel(0, 0), SkinFolder::kDown);
    EXPECT_EQ(remapped.hover.pixel(0, 0), SkinFolder::kOver);
    CBmpStatic* label = b.AddStatic(2, u"Hello");
    CBmpEdit* edit = b.AddEdit(3, 4011, 50);
    SkinFace face = b.Finish();

    EXPECT_EQ(window.pos(), QPoint(0, 0));
    EXPECT_EQ(window.size(), QSize(120, 80));
    EXPECT_EQ(button->geometry(), QRect(10, 20, 30, 15));
    const ButtonImages& img = button->Images();
    EXPECT_EQ(img.normal.size(), QSize(30, 15));
    EXPECT_EQ(img.normal.pixel(0, 0), SkinFolder::kNormal);
    EXPECT_EQ(img.hover.pixel(0, 0), SkinFolder::kOver);
    EXPECT_EQ(img.pressed.pixel(0, 0), SkinFolder::kDown);
    EXPECT_EQ(img.checked.pixel(0, 0), SkinFolder::kDown);
    EXPECT_EQ(img.disabled.pixel(0, 0), SkinFolder::kDisable);
    EXPECT_EQ(button->Caption(), "Go");
    EXPECT_EQ(label->geometry(), QRect(50, 5, 40, 10));
    EXPECT_EQ(label->Text(), "Hello");
    EXPECT_EQ(edit->geometry(), QRect(0, 60, 100, 20));
    EXPECT_EQ(edit->maxLength(), 50);
    EXPECT_EQ(edit->objectName(), "4011");
    // Shaped by the mask: the left half.
    EXPECT_EQ(window.mask(), QRegion(0, 0, 60, 80));
    EXPECT_EQ(face.background.pixel(0, 0), SkinFolder::kNormal);
}

// A window whose button's other pictures arrive after it was built: each state still paints
// its own picture, also a button that rests on its pressed one.
class TestWindow : public SkinnedWidget<QWidget> {
  public:
    explicit TestWindow(const std::filesystem::path& folder) {
        SkinBuilder b(this, folder, "skin_test.ini");
        button = b.AddButton(1);
        SetFace(b.Finish());
    }
    CBitmapBtn* button;
};

TEST(SkinBuilder, EveryStatePaintsItsPictureFromThePicturesDecodedLater) {
    SkinFolder folder;
    TestWindow window(folder.path());
    auto painted = [&] { return window.button->grab().toImage().pixel(2, 2); };
    EXPECT_EQ(painted(), SkinFolder::kNormal);
    window.button->setDown(true);
    EXPECT_EQ(painted(), SkinFolder::kDown);
    window.button->setDown(false);
    window.button->SetRestingLook(RestingLook::Pressed);
    EXPECT_EQ(painted(), SkinFolder::kDown);
    EXPECT_EQ(window.button->RestingImage().cacheKey(), window.button->Images().pressed.cacheKey());
    window.button->SetRestingLook(RestingLook::Own);
    window.button->setEnabled(false);
    EXPECT_EQ(painted(), SkinFolder::kDisable);
    window.button->setEnabled(true);
    window.button->SetRestingLook(RestingLook::Dimmed);
    window.button->setDown(true);
    EXPECT_EQ(painted(), SkinFolder::kDisable);

    // After the window's first frame every button holds all its pictures.
    window.grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.button->Images().hover.pixel(0, 0), SkinFolder::kOver);
}

// Any int a skin file holds becomes geometry a screen can hold, through every kind of
// control, with pictures no bigger than the window's images.
TEST(SkinBuilder, ExtremeRectanglesSaturate) {
    SkinFolder folder;
    folder.WriteSkin(
        "[SCREEN]\nMask=m.bmp\nNormal=n.png\nOver=o.png\nDown=d.png\nDisable=x.png\n"
        "[BUTTONPOS]\n"
        "1=button6,760,-2147483648,116,0\n"
        "2=b,2147483647,2147483647,2147483647,2147483647\n"
        "3=b,-2147483648,-2147483648,2147483647,2147483647\n"
        "4=b,-5,0,2147483647,10\n"
        "5=b,10,10,-50,-2147483648\n"
        "6=b,99999999999,-99999999999,40000,1\n");
    const QRect expected[] = {
        QRect(760, -32767, 116, 0),   QRect(32767, 32767, 0, 0),
        QRect(-32767, -32767, 32767, 32767), QRect(-5, 0, 32767, 10),
        QRect(10, 10, 0, 0),          QRect(32767, -32767, 0, 1),
    };
    QWidget window;
    SkinBuilder b(&window, folder.path(), "skin_test.ini");
    for (int key = 1; key <= 6; ++key) {
        SCOPED_TRACE(key);
        const QRect want = expected[key - 1];
        EXPECT_EQ(b.Rect(key), want);
        CBitmapBtn* button = b.AddButton(key, u"x", 15, 1);
        EXPECT_EQ(button->geometry().topLeft(), want.topLeft());
        EXPECT_LE(button->Images().normal.width(), 120);
        EXPECT_LE(button->Images().normal.height(), 80);
        EXPECT_EQ(b.AddStatic(key, u"y")->geometry().topLeft(), want.topLeft());
        EXPECT_EQ(b.AddEdit(key, 4000 + key, 10)->geometry().topLeft(), want.topLeft());
        QWidget child(&window);
        b.Place(&child, key);
        EXPECT_EQ(child.geometry().topLeft(), want.topLeft());
        // What the pages compute from a control's rectangle stays in range too.
        const QRect r = b.Rect(key);
        EXPECT_EQ(r.right(), want.x() + want.width() - 1);
        (void)r.center();
        (void)r.translated(r.width(), r.height());
    }
    b.Finish();
}

TEST(SkinBuilder, ReplacedNormalImageOfAnotherSizeResizesTheWindow) {
    SkinFolder folder;
    folder.WriteImage("n.png", QSize(200, 150), SkinFolder::kNormal);
    QWidget window;
    SkinBuilder b(&window, folder.path(), "skin_test.ini");
    b.Finish();
    EXPECT_EQ(window.size(), QSize(200, 150));
}

// A skin made before the bar's controls were added: their rectangles are the shipped skin's,
// the rectangles it has stay its own, and a key neither has gives the empty rectangle.
TEST(SkinBuilder, RectanglesASkinLacksAreTheShippedSkins) {
    SkinFolder folder;
    QFile f(folder.dir.filePath("skin_Config.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SCREEN]\nNormal=n.png\n[BUTTONPOS]\n4=OK,1,2,3,4\n22=\n");
    f.close();
    QWidget window;
    SkinBuilder b(&window, folder.path(), "skin_Config.ini");
    EXPECT_EQ(b.Rect(4), QRect(1, 2, 3, 4));
    // The shipped skin_Config.ini's rectangles (data/skins/config.layout).
    EXPECT_EQ(b.Rect(21), QRect(16, 476, 170, 36));
    EXPECT_EQ(b.Rect(22), QRect(204, 476, 520, 36)) << "an empty value is a missing one";
    EXPECT_EQ(b.Rect(23), QRect(752, 476, 354, 36));
    EXPECT_EQ(b.AddButton(21)->geometry(), QRect(16, 476, 170, 36));
    EXPECT_EQ(b.Rect(99), QRect());
    b.Finish();

    // A skin file the build does not ship has nothing to fall back on.
    QWidget other;
    SkinBuilder own(&other, folder.path(), "skin_test.ini");
    EXPECT_EQ(own.Rect(21), QRect());
    own.Finish();
}

TEST(SkinBuilder, MissingSkinGivesEmptyControlsAndAnUnshapedWindow) {
    QTemporaryDir empty;
    QWidget window;
    window.resize(50, 40);
    SkinBuilder b(&window, empty.path().toStdString(), "skin_missing.ini");
    CBitmapBtn* button = b.AddButton(1, u"x");
    SkinFace face = b.Finish();
    EXPECT_EQ(button->geometry().size(), QSize(0, 0));
    EXPECT_TRUE(button->Images().normal.isNull());
    EXPECT_TRUE(face.background.isNull());
    EXPECT_TRUE(window.mask().isEmpty());
    EXPECT_EQ(window.size(), QSize(50, 40));
}

}  // namespace
}  // namespace orvel
