#include "skin/skin_file.h"

#include <gtest/gtest.h>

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
