// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>

#include "skin/qt/skin_font.h"

namespace orvel {
namespace {

// The face the package depends on is the one drawn: a build or a system without it would
// quietly draw in a substitute whose other widths shrink or cut the captions.
TEST(SkinFont, IsTheFaceThePackageDependsOn) {
    EXPECT_EQ(QFontInfo(SkinFont(15)).family().toStdString(), "Liberation Sans")
        << "fonts-liberation2 is not installed";
    EXPECT_EQ(QFontInfo(SkinFontPoints(13)).family().toStdString(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(SkinFont(15)).pixelSize(), 15);
}

// The skins are laid out for Arial's widths. At 2048 pixels to the em a glyph's advance is its
// width in Arial's design units (2048 to the em), published in the face's metrics table.
TEST(SkinFont, HasArialsWidths) {
    const struct {
        QChar glyph;
        double width;
    } arial[] = {{'V', 1366}, {'o', 1139}, {'l', 455}, {'u', 1139}, {'m', 1706},
                 {'e', 1139}, {' ', 569},  {'U', 1479}, {'p', 1139}, {'W', 1933}};
    QFontMetricsF metrics(SkinFont(2048));
    for (const auto& g : arial)
        EXPECT_NEAR(metrics.horizontalAdvance(g.glyph), g.width, 2)
            << QString(g.glyph).toStdString();
}

}  // namespace
}  // namespace orvel
