// SPDX-License-Identifier: MIT
// How long a skinned window takes to build, a window picture to decode in each form a skin
// could ship it in, and the window shape from a screen-sized mask.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QWidget>
#include <iterator>
#include <string>

#include "skin/qt/bitmap_btn.h"
#include "skin/qt/png_rgb32.h"
#include "skin/qt/skin_builder.h"
#include "skin/qt/skin_image.h"
#include "skin/skin_file.h"

namespace {

using namespace orvel;

// The keyboard page of the product skin: five images decoded, 124 buttons cut, the region.
void BM_BuildKeyboardPage(benchmark::State& state) {
    const std::filesystem::path skins = std::filesystem::path(ORVEL_BUNDLE_DIR) / kSkinFolderName;
    for (auto _ : state) {
        QWidget page;
        SkinBuilder b(&page, skins, kSkinMain);
        for (int k = 1; k <= 20; ++k) b.AddButton(k);
        for (int i = 0; i < 104; ++i) b.AddButton(40 + i);
        SkinFace face = b.Finish();
        benchmark::DoNotOptimize(face.region.rectCount());
    }
}
BENCHMARK(BM_BuildKeyboardPage)->Unit(benchmark::kMillisecond);

// One window picture of the product skin (the configuration window's Normal) in each form a
// skin could ship it in, decoded to the RGB32 the windows draw: the label gives the bytes on
// disk. The shipped form is the 8-bit palette PNG at zlib level 1.
struct PictureForm {
    const char* label;
    const char* format;
    QImage::Format pixels;
    int quality;  // Qt's writer: for PNG, 100 is no compression at all, 0 the most
};
constexpr PictureForm kForms[] = {
    {"palette PNG, default level", "PNG", QImage::Format_Indexed8, -1},
    {"palette PNG, level 1 (shipped)", "PNG", QImage::Format_Indexed8, 85},
    {"palette PNG, uncompressed", "PNG", QImage::Format_Indexed8, 100},
    {"RGB PNG, default level", "PNG", QImage::Format_RGB32, -1},
    {"RGB PNG, uncompressed", "PNG", QImage::Format_RGB32, 100},
    {"palette BMP", "BMP", QImage::Format_Indexed8, -1},
    {"RGB BMP", "BMP", QImage::Format_RGB32, -1},
};

QByteArray PictureIn(const PictureForm& form) {
    const std::filesystem::path skins = std::filesystem::path(ORVEL_BUNDLE_DIR) / kSkinFolderName;
    const QImage shipped =
        DecodeSkinImageFile(SkinFile::Load(skins, kSkinConfig).ImagePath(SkinImage::Normal));
    const QImage pixels = form.pixels == QImage::Format_Indexed8
                              ? shipped.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)
                              : shipped;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, form.format, form.quality);
    return bytes;
}

void BM_DecodeWindowPicture(benchmark::State& state) {
    const PictureForm& form = kForms[state.range(0)];
    const QByteArray bytes = PictureIn(form);
    const bool ours = state.range(1) != 0;
    for (auto _ : state) {
        QImage image = ours ? DecodePngRgb32(bytes) : QImage();
        if (image.isNull()) image = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::string(form.label) + ", " + std::to_string(bytes.size()) + " bytes, " +
                   (ours ? "our decoder" : "Qt's reader"));
}
BENCHMARK(BM_DecodeWindowPicture)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kForms) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

QImage ScreenMask(bool ragged) {
    QImage mask(1920, 1080, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter p(&mask);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRect(40, 40, 1840, 1000), 60, 60);
    if (ragged) {
        // A shape that changes on every row: a large ellipse cut out of the middle plus
        // scattered holes, the worst a skin is likely to ask for.
        p.setBrush(Qt::white);
        p.drawEllipse(QRect(300, 150, 1300, 800));
        for (int i = 0; i < 400; ++i)
            p.drawRect(QRect((i * 97) % 1800 + 50, (i * 53) % 1000 + 40, 6, 6));
    }
    return mask;
}

void BM_RegionFromMask1080p(benchmark::State& state) {
    const QImage mask = ScreenMask(state.range(0) != 0);
    for (auto _ : state) {
        QRegion region = RegionFromMask(mask);
        benchmark::DoNotOptimize(region.rectCount());
    }
    state.SetLabel(state.range(0) ? "ragged shape" : "rounded rectangle");
}
BENCHMARK(BM_RegionFromMask1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
