// SPDX-License-Identifier: MIT
// skingen: draws the product's skins from their layout sources.
//
//   skingen generate <layout-dir> <skins-dir>   skin files, their images, list_mask.bmp
//   skingen preview <skins-dir> <png-dir>       each Normal image with its rectangles numbered
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "layout.h"
#include "paint.h"
#include "palette.h"
#include "platform/ini_file.h"
#include "skin/qt/skin_image.h"
#include "skin/skin_file.h"
#include "platform/file_size_signal.h"
#include "skin/theme.h"

namespace fs = std::filesystem;
using namespace orvel;
using namespace orvel::skingen;

namespace {

// Qt's PNG writer takes its zlib level from the quality: 85 is level 1. A window picture at
// level 1 is about 3 KB larger than at the default level and decodes three times as fast
// (skin_bench's BM_DecodeWindowPicture); other formats ignore it.
constexpr int kPngLevelOne = 85;

void Save(const QImage& image, const fs::path& path) {
    if (!ToPalettedImage(image).save(QString::fromStdString(path.string()), nullptr, kPngLevelOne))
        throw std::runtime_error("cannot write " + path.string());
}

void Generate(const fs::path& layouts, const fs::path& out) {
    fs::create_directories(out);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(layouts))
        if (e.path().extension() == ".layout") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        WindowLayout w = LoadLayout(file);
        const struct {
            SkinImage image;
            const char* suffix;
        } images[] = {{SkinImage::Mask, "_mask.png"},
                      {SkinImage::Normal, "_normal.png"},
                      {SkinImage::Over, "_over.png"},
                      {SkinImage::Down, "_down.png"},
                      {SkinImage::Disable, "_disable.png"}};
        IniFile ini;
        for (const auto& i : images) {
            std::string name = w.images + i.suffix;
            ini.SetString("SCREEN", SkinImageKey(i.image), name);
            // Each picture also at twice the density, named as the loader looks for it
            // (HiDpiImagePath): a 2x screen shows it sharp instead of the 1x one doubled.
            for (int scale : {1, 2}) {
                QImage image = i.image == SkinImage::Mask ? PaintMask(w, scale)
                               : i.image == SkinImage::Normal
                                   ? PaintWindow(w, State::Normal, scale)
                               : i.image == SkinImage::Over ? PaintWindow(w, State::Over, scale)
                               : i.image == SkinImage::Down ? PaintWindow(w, State::Down, scale)
                                                            : PaintWindow(w, State::Disable, scale);
                Save(image, scale == 1 ? out / name : HiDpiImagePath(out / name));
            }
        }
        for (const Control& c : w.controls) {
            // The label says what the control is, for whoever edits the skin by hand.
            std::string label = c.kind + std::to_string(c.key);
            ini.SetString("BUTTONPOS", std::to_string(c.key),
                          label + "," + std::to_string(c.rect.x()) + "," +
                              std::to_string(c.rect.y()) + "," + std::to_string(c.rect.width()) +
                              "," + std::to_string(c.rect.height()));
        }
        // The colours of the windows around the skinned ones: one place, the top-level
        // window's file, so that a skin author changes them once.
        if (w.skinFile == kSkinConfig) {
            const Theme theme = DefaultTheme();
            for (const ThemeKey& key : kThemeKeys)
                ini.SetString(kThemeSection, key.name, FormatThemeColor(theme.*key.member));
        }
        if (!ini.Save(out / w.skinFile)) throw std::runtime_error("cannot write " + w.skinFile);
    }
    Save(PaintListMask(), out / kListMaskImage);
}

void Preview(const fs::path& skins, const fs::path& out) {
    fs::create_directories(out);
    for (const auto& e : fs::directory_iterator(skins)) {
        std::string name = e.path().filename().string();
        if (name.rfind("skin_", 0) != 0 || e.path().extension() != ".ini") continue;
        SkinFile skin = SkinFile::Load(skins, name);
        QImage image(QString::fromStdString(skin.ImagePath(SkinImage::Normal).string()));
        if (image.isNull()) throw std::runtime_error(name + ": no Normal image");
        image = image.convertToFormat(QImage::Format_RGB32);
        QPainter p(&image);
        QFont font(kImageFontFace);
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        for (const std::string& key : IniFile::Load(e.path()).Keys("BUTTONPOS")) {
            QRect rect = ToQRect(skin.Rect(std::stoi(key)));
            p.setPen(QColor(255, 200, 0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect.adjusted(0, 0, -1, -1));
            QString tag = QString::fromStdString(key);
            QRect box(rect.topLeft(), QSize(p.fontMetrics().horizontalAdvance(tag) + 4, 12));
            p.fillRect(box, QColor(255, 200, 0));
            p.setPen(Qt::black);
            p.drawText(box, Qt::AlignCenter, tag);
        }
        p.end();
        Save(image, out / (e.path().stem().string() + ".png"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    orvel::IgnoreFileSizeLimitSignal();
    // Drawing needs fonts but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: skingen generate <layout-dir> <skins-dir>\n"
                     "       skingen preview <skins-dir> <png-dir>\n");
        return 2;
    }
    try {
        if (QFontInfo(QFont(kImageFontFace)).family() != kImageFontFace)
            throw std::runtime_error(std::string("the images are drawn in ") + kImageFontFace +
                                     ", which is not installed");
        std::string command = argv[1];
        if (command == "generate")
            Generate(argv[2], argv[3]);
        else if (command == "preview")
            Preview(argv[2], argv[3]);
        else
            throw std::runtime_error("unknown command " + command);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skingen: %s\n", e.what());
        return 1;
    }
    return 0;
}
