// SPDX-License-Identifier: MIT
// How long a skinned window takes to build, and the window shape from a screen-sized mask.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "skin/qt/bitmap_btn.h"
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
