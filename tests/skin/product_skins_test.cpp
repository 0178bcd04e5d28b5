// SPDX-License-Identifier: MIT
// The skins the build draws into the bundle: every window finds every rectangle it reads,
// and the pictures fit the window.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/ini_file.h"
#include "settings/settings_record.h"
#include "skin/qt/skin_image.h"
#include "skin/skin_file.h"

namespace orvel {
namespace {

std::filesystem::path Skins() {
    return std::filesystem::path(ORVEL_BUNDLE_DIR) / kSkinFolderName;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> keys;
    for (int k = from; k <= to; ++k) keys.push_back(k);
    return keys;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Window {
    const char* file;
    std::vector<int> keys;
};

const std::vector<Window>& Windows() {
    static const std::vector<Window> windows = {
        {kSkinConfig, Join(Range(1, 14), Range(17, 20))},
        {kSkinMain, Join(Range(1, 20), Range(40, 143))},
        {kSkinFunction, Range(1, 9)},
        {kSkinNkeyFunction, {1, 2, 3, 4, 5, 7, 9}},
        {kSkinMedia, {1}},
        {kSkinKey, {1}},
        {kSkinShortcut, Range(1, 5)},
        {kSkinMacro, {11}},
        {kSkinMacro2, Range(1, 23)},
    };
    return windows;
}

TEST(ProductSkins, EveryWindowFindsItsImagesAndRectangles) {
    for (const Window& w : Windows()) {
        SCOPED_TRACE(w.file);
        SkinFile skin = SkinFile::Load(Skins(), w.file);
        QImage normal = LoadSkinImage(skin.ImagePath(SkinImage::Normal));
        ASSERT_FALSE(normal.isNull());
        for (SkinImage image : kSkinImageLoadOrder) {
            QImage img = LoadSkinImage(skin.ImagePath(image));
            ASSERT_FALSE(img.isNull()) << SkinImageKey(image);
            EXPECT_EQ(img.size(), normal.size()) << SkinImageKey(image);
        }
        QRect window(QPoint(0, 0), normal.size());
        for (int key : w.keys) {
            QRect r = ToQRect(skin.Rect(key));
            EXPECT_FALSE(r.isEmpty()) << "key " << key;
            EXPECT_TRUE(window.contains(r)) << "key " << key;
        }
        // The window keeps a shape: the mask is neither empty nor missing.
        EXPECT_FALSE(RegionFromMask(LoadSkinImage(skin.ImagePath(SkinImage::Mask))).isEmpty());
    }
}

TEST(ProductSkins, EveryButtonLooksDifferentInEachState) {
    const std::vector<std::pair<const char*, std::vector<int>>> buttons = {
        {kSkinConfig, Join(Range(1, 14), {18})},
        {kSkinMain, Join(Range(1, 20), Range(40, 143))},
        {kSkinFunction, Range(1, 8)},
        {kSkinNkeyFunction, {1, 2, 3, 4, 5, 7}},
        {kSkinMedia, {1}},
        {kSkinShortcut, {1, 3}},
        {kSkinMacro, {11}},
        {kSkinMacro2, Join(Range(2, 12), {14, 15, 17, 23})},
    };
    for (const auto& [file, keys] : buttons) {
        SCOPED_TRACE(file);
        SkinFile skin = SkinFile::Load(Skins(), file);
        StateImages states{LoadSkinImage(skin.ImagePath(SkinImage::Normal)),
                           LoadSkinImage(skin.ImagePath(SkinImage::Over)),
                           LoadSkinImage(skin.ImagePath(SkinImage::Down)),
                           LoadSkinImage(skin.ImagePath(SkinImage::Disable))};
        for (int key : keys) {
            ButtonImages b = states.Cut(ToQRect(skin.Rect(key)));
            const QImage* all[] = {&b.normal, &b.hover, &b.pressed, &b.disabled};
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j)
                    EXPECT_NE(*all[i], *all[j]) << "key " << key << ": states " << i << ", " << j;
        }
    }
}

TEST(ProductSkins, KeyboardKeysDoNotOverlap) {
    SkinFile skin = SkinFile::Load(Skins(), kSkinMain);
    std::vector<QRect> keys;
    for (int k = 1; k <= kProgrammableKeyCount; ++k) keys.push_back(ToQRect(skin.Rect(k)));
    for (int i = 0; i < kOrdinaryKeyCount; ++i) keys.push_back(ToQRect(skin.Rect(40 + i)));
    ASSERT_EQ(keys.size(), 124u);
    for (std::size_t a = 0; a < keys.size(); ++a)
        for (std::size_t b = a + 1; b < keys.size(); ++b)
            EXPECT_FALSE(keys[a].intersects(keys[b])) << a << " and " << b;
}

TEST(ProductSkins, ChildPagesFitTheirAreaAndTheListHasItsImage) {
    SkinFile function = SkinFile::Load(Skins(), kSkinFunction);
    QSize area = ToQRect(function.Rect(9)).size();
    for (const char* page : {kSkinMedia, kSkinKey, kSkinShortcut, kSkinMacro}) {
        SkinFile skin = SkinFile::Load(Skins(), page);
        EXPECT_EQ(LoadSkinImage(skin.ImagePath(SkinImage::Normal)).size(), area) << page;
    }
    QImage list = LoadSkinImage(Skins() / kListMaskImage);
    ASSERT_FALSE(list.isNull());
    EXPECT_GE(list.width(), 244);
    EXPECT_GE(list.height(), 240);  // ten rows of 24
}

}  // namespace
}  // namespace orvel
