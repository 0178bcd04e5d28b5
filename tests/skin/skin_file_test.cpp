// SPDX-License-Identifier: MIT
#include "skin/skin_file.h"
#include "skin/theme.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvel {
namespace {

constexpr const char* kSkin =
    "[SCREEN]\r\n"
    "Mask=main_mask.bmp\r\n"
    "Normal = sub\\main.png\r\n"
    "Over=main_over.png\r\n"
    "[BUTTONPOS]\r\n"
    "1=Record,10,20,100,30\r\n"
    "40=Esc,5,6,7,8,comment\r\n";

TEST(SkinFile, ReadsImagesAndRectangles) {
    SkinFile skin = SkinFile::Parse("/opt/orvel/skins", kSkin);
    EXPECT_EQ(skin.ImageName(SkinImage::Mask), "main_mask.bmp");
    EXPECT_EQ(skin.ImagePath(SkinImage::Normal), "/opt/orvel/skins/sub/main.png");
    EXPECT_EQ(skin.Rect(1), (SkinRect{10, 20, 110, 50}));
    EXPECT_EQ(skin.Position(40).label, "Esc");
    EXPECT_EQ(skin.Rect(40), (SkinRect{5, 6, 12, 14}));
}

TEST(SkinFile, MissingFileOrKeyReadsEmpty) {
    SkinFile parsed = SkinFile::Parse("/s", kSkin);
    EXPECT_EQ(parsed.ImageName(SkinImage::Disable), "");
    EXPECT_EQ(parsed.ImagePath(SkinImage::Disable), "");
    EXPECT_EQ(parsed.Rect(2), (SkinRect{}));

    SkinFile missing = SkinFile::Load("/nonexistent", kSkinMain);
    EXPECT_EQ(missing.ImageName(SkinImage::Normal), "");
    EXPECT_EQ(missing.Rect(1), (SkinRect{}));
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

TEST(Theme, ReadFromItsSectionWithDefaultsForWhatIsMissingOrUnreadable) {
    SkinFile skin = SkinFile::Parse("/s",
                                    "[Theme]\r\nWindow=#102030\r\nText=#FfEe0A\r\n"
                                    "Field=red\r\nAccent=#12345\r\nBorder=#1234567\r\n");
    Theme theme = LoadTheme(skin);
    EXPECT_EQ(theme.window, (ThemeColor{0x10, 0x20, 0x30}));
    EXPECT_EQ(theme.text, (ThemeColor{0xFF, 0xEE, 0x0A}));
    const Theme d = DefaultTheme();
    EXPECT_EQ(theme.field, d.field) << "not a colour";
    EXPECT_EQ(theme.accent, d.accent) << "too short";
    EXPECT_EQ(theme.border, d.border) << "too long";
    EXPECT_EQ(theme.selection, d.selection) << "missing";
    EXPECT_EQ(d.accent, (ThemeColor{0, 122, 204})) << "the product's accent";
    EXPECT_EQ(LoadTheme(SkinFile::Parse("/s", "")), d);
}

TEST(Theme, TheProductSkinCarriesTheWholeSection) {
    const std::filesystem::path skins = std::filesystem::path(ORVEL_BUNDLE_DIR) / "skins";
    if (!std::filesystem::exists(skins / kSkinConfig)) GTEST_SKIP() << "no skins in the bundle";
    SkinFile skin = SkinFile::Load(skins, kSkinConfig);
    for (const ThemeKey& key : kThemeKeys)
        EXPECT_TRUE(ParseThemeColor(skin.String(kThemeSection, key.name))) << key.name;
    EXPECT_EQ(LoadTheme(skin), DefaultTheme());
}

}  // namespace
}  // namespace orvel
