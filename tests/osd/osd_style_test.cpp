// SPDX-License-Identifier: MIT
#include "osd/osd_style.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/ini_file.h"

namespace orvel {
namespace {

TEST(OsdTexts, ProfileNoticeShowsTheIndexFromTheHighWordPlusOne) {
    EXPECT_EQ(OsdProfileText(0x20000), "M3");
    EXPECT_EQ(OsdProfileText(0), "M1");
    EXPECT_EQ(OsdProfileText(0x4FFFF), "M5");  // the low word is not part of the index
}

TEST(OsdTexts, MacroNoticeCountsMacroKeysThenFunctionKeys) {
    struct Case {
        int32_t number;
        const char* text;
    } cases[] = {
        {0, "M_01: Jump"},  {19, "M_20: Jump"},  {20, "F_01: Jump"},
        {25, "F_06: Jump"}, {-1, "F_-20: Jump"},  // negative numbers are large when taken as
                                                  // unsigned
    };
    for (const auto& c : cases) EXPECT_EQ(OsdMacroText(c.number, "Jump"), c.text) << c.number;
}

TEST(OsdTexts, TextsAreCutWithoutSplittingACharacter) {
    EXPECT_EQ(CutOsdText(std::string(120, 'a')).size(), 99u);
    // 98 ASCII bytes and then a two-byte character: it does not fit whole, so it goes.
    const std::string text = std::string(98, 'a') + "\xC3\xA9" + "b";
    EXPECT_EQ(CutOsdText(text), std::string(98, 'a'));
}

TEST(OsdStyleTable, AlphaPerTransparencyIndex) {
    const int expected[] = {255, 225, 200, 175, 150, 125, 100, 75, 50, 25};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(OsdAlpha(i), expected[i]) << i;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(OsdBackgroundColour(i), (Rgb{1, 94, 171}));
        EXPECT_EQ(OsdTextColour(i), (Rgb{255, 255, 255}));
    }
}

// osd.data's [OSDSetting] config block: 340 bytes, colour at 24, transparency at 28.
std::string ConfigLine(int32_t colour, int32_t transparency, std::size_t size = 340) {
    std::vector<std::byte> block(size);
    for (int i = 0; i < 4; ++i) {
        if (size >= 32) {
            block[24 + i] = std::byte(uint32_t(colour) >> (8 * i));
            block[28 + i] = std::byte(uint32_t(transparency) >> (8 * i));
        }
    }
    return "[OSDSetting]\nconfig=" + EncodeStruct(block) + "\n";
}

std::string WithWrongChecksum(std::string line) {
    char& last = line[line.size() - 2];  // last checksum digit, before the line end
    last = last == '0' ? '1' : '0';
    return line;
}

TEST(OsdSettingsFile, StyleFromTheConfigBlock) {
    struct Case {
        const char* what;
        std::string file;
        int colour, transparency;
    } cases[] = {
        {"no file", "", 6, 5},
        {"both in range", ConfigLine(2, 0), 2, 0},
        {"colour out of range", ConfigLine(7, 9), 6, 9},
        {"transparency out of range", ConfigLine(0, 10), 0, 5},
        {"negative", ConfigLine(-1, -1), 6, 5},
        {"short block", ConfigLine(2, 0, 339), 6, 5},
        {"wrong checksum", WithWrongChecksum(ConfigLine(2, 0)), 6, 5},
    };
    for (const auto& c : cases) {
        const OsdStyle style = ReadOsdStyle(IniFile::Parse(c.file));
        EXPECT_EQ(style.colour, c.colour) << c.what;
        EXPECT_EQ(style.transparency, c.transparency) << c.what;
    }
}

TEST(OsdSettingsFile, MessageAndMacroTexts) {
    const auto file = IniFile::Parse("[OSDData]\nMessage=" + std::string(150, 'x') +
                                     "\n[MacroOSD]\nNumber=20\nMacroName=Jump\n");
    EXPECT_EQ(ReadOsdMessage(file), std::string(99, 'x'));
    EXPECT_EQ(ReadOsdMacroText(file), "F_01: Jump");

    const auto empty = IniFile::Parse("");
    EXPECT_EQ(ReadOsdMessage(empty), "");
    EXPECT_EQ(ReadOsdMacroText(empty), "M_01: ");
}

}  // namespace
}  // namespace orvel
