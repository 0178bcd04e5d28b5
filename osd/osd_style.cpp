// SPDX-License-Identifier: MIT
#include "osd/osd_style.h"

#include <array>
#include <cstdio>
#include <vector>

#include "platform/ini_file.h"

namespace orvel {
namespace {

// The palette has seven entries that all look the same; the index is kept because osd.data
// and WM_OSD_STYLE carry it.
constexpr Rgb kBackground{1, 94, 171};
constexpr Rgb kText{255, 255, 255};

constexpr std::array<uint8_t, kOsdTransparencyCount> kAlpha{255, 225, 200, 175, 150,
                                                            125, 100, 75,  50,  25};

constexpr std::size_t kConfigBlockSize = 340;
constexpr std::size_t kColourOffset = 24;
constexpr std::size_t kTransparencyOffset = 28;

int32_t LittleEndianInt(const std::vector<uint8_t>& bytes, std::size_t offset) {
    uint32_t v = uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
                 uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
    return static_cast<int32_t>(v);
}

}  // namespace

Rgb OsdBackgroundColour(int) {
    return kBackground;
}
Rgb OsdTextColour(int) {
    return kText;
}

uint8_t OsdAlpha(int transparencyIndex) {
    if (!IsOsdTransparencyIndex(transparencyIndex)) transparencyIndex = kOsdDefaultTransparency;
    return kAlpha[transparencyIndex];
}

std::string OsdProfileText(int64_t lParam) {
    const unsigned index = static_cast<unsigned>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFF);
    return "M" + std::to_string(index + 1);
}

std::string OsdMacroText(int32_t number, std::string_view name) {
    // The number is compared as unsigned, so a negative one counts as large; the subtraction
    // wraps like the 32-bit arithmetic the numbers were written for.
    const uint32_t n = static_cast<uint32_t>(number);
    const bool macroKey = n < 20;
    const int32_t shown = static_cast<int32_t>(macroKey ? n + 1 : n - 19);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", shown);
    std::string text = macroKey ? "M_" : "F_";
    text += digits;
    text += ": ";
    text += name;
    return text;
}

OsdStyle ReadOsdStyle(const IniFile& file) {
    OsdStyle style;
    const auto block = file.GetStruct("OSDSetting", "config", kConfigBlockSize);
    if (!block) return style;
    const int32_t colour = LittleEndianInt(*block, kColourOffset);
    const int32_t transparency = LittleEndianInt(*block, kTransparencyOffset);
    if (IsOsdColourIndex(colour)) style.colour = colour;
    if (IsOsdTransparencyIndex(transparency)) style.transparency = transparency;
    return style;
}

std::string ReadOsdMessage(const IniFile& file) {
    return CutOsdText(file.GetString("OSDData", "Message"));
}

std::string ReadOsdMacroText(const IniFile& file) {
    const int number = file.GetInt("MacroOSD", "Number", 0);
    return OsdMacroText(number, CutOsdText(file.GetString("MacroOSD", "MacroName")));
}

std::string CutOsdText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t end = limit;
    // Step back over continuation bytes so a multi-byte character is dropped whole.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

}  // namespace orvel
