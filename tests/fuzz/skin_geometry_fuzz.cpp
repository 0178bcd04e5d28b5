// SPDX-License-Identifier: MIT
// Any skin file text through to Qt geometry: every control rectangle is one a screen can
// hold, and what the windows compute from it (edges, centres, offsets, unions) and the
// pictures cut for it stay in range.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <string_view>

#include "skin/qt/skin_image.h"
#include "skin/screen_geometry.h"
#include "skin/skin_file.h"

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const StateImages states = [] {
        QImage img(16, 12, QImage::Format_RGB32);
        img.fill(Qt::gray);
        return StateImages{img, img, img, img};
    }();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    SkinFile skin = SkinFile::Parse("/skins", text);
    QRect all;
    for (int key = 0; key < 128; ++key) {
        const QRect r = ToQRect(skin.Rect(key));
        const auto inRange = [](int v) { return v >= -kScreenCoordinateMax && v <= kScreenCoordinateMax; };
        if (!inRange(r.x()) || !inRange(r.y()) || r.width() < 0 || r.height() < 0 ||
            r.width() > kScreenCoordinateMax || r.height() > kScreenCoordinateMax)
            __builtin_trap();
        (void)r.right();
        (void)r.bottom();
        (void)r.center();
        (void)r.translated(r.width(), r.height());
        (void)r.adjusted(-1, -1, 1, 1);
        all = all.united(r);
        ButtonImages cut = states.Cut(r);
        if (cut.normal.width() > 16 || cut.normal.height() > 12) __builtin_trap();
    }
    return 0;
}
