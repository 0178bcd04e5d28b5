#include "tools/orvel/key_names.h"

#include <array>

#include "settings/record_defaults.h"

namespace orvel::tool {
namespace {

// In the order of the media page's menu, named as the English language module names them.
constexpr std::array<MediaFunction, kMediaFunctionCount> kMedia = {{
    {0xA4, 0x7C, "Play/Pause"},
    {0xA7, 0x72, "Stop"},
    {0xA5, 0x70, "Previous Track"},
    {0xA6, 0x73, "Next Track"},
    {0xA8, 0x71, "Mute"},
    {0xAB, 0x69, "Volume Up"},
    {0xAA, 0x68, "Volume Down"},
    {0xA9, 0x6A, "Media Player"},
    {0x21, 0x6C, "Search"},
    {0x25, 0x7F, "Web Forward"},
    {0x24, 0x77, "Web Back"},
    {0x36, 0x75, "Calculator"},
    {0x35, 0x76, "File Manager"},
    {0x26, 0x79, "Web Stop"},
    {0x20, 0x6B, "Email"},
    {0x28, 0x7D, "Web Home"},
    {0x29, 0x7E, "Favorites"},
    {0x27, 0x6F, "Web Refresh"},
}};

struct NamedCode {
    uint8_t code;
    const char* name;
};

constexpr NamedCode kNamedCodes[] = {
    {0x28, "Enter"},       {0x29, "Esc"},         {0x2A, "BackSpace"},
    {0x2B, "Tab"},         {0x2C, "Space"},       {0x2D, "-"},
    {0x2E, "="},           {0x2F, "["},           {0x30, "]"},
    {0x31, "\\"},          {0x33, ";"},           {0x34, "'"},
    {0x35, "`"},           {0x36, ","},           {0x37, "."},
    {0x38, "/"},           {0x39, "Caps Lock"},   {0x46, "Print Screen"},
    {0x47, "Scroll Lock"}, {0x48, "Break"},       {0x49, "Insert"},
    {0x4A, "Home"},        {0x4B, "Page Up"},     {0x4C, "Delete"},
    {0x4D, "End"},         {0x4E, "Page Down"},   {0x4F, "Right Arrow"},
    {0x50, "Left Arrow"},  {0x51, "Down Arrow"},  {0x52, "Up Arrow"},
    {0x53, "Num Lock"},    {0x54, "Num_/"},       {0x55, "Num_*"},
    {0x56, "Num_-"},       {0x57, "Num_+"},       {0x58, "Num_Enter"},
    {0x62, "Num_0"},       {0x63, "Num_."},       {0x64, "Non-US \\"},
    {0x65, "APP"},         {0x82, "Sleep"},       {0x88, "Kana/Roma"},
    {0xB7, "L Button"},    {0xB8, "R Button"},    {0xB9, "M Button"},
    {0xBA, "Button 5"},    {0xBB, "Button 4"},    {0xC0, "Scroll Up"},
    {0xC1, "Scroll Down"}, {0xDC, "Fn"},          {0xE0, "Left Ctrl"},
    {0xE1, "Left Shift"},  {0xE2, "Left Alt"},    {0xE3, "Left Win"},
    {0xE4, "Right Ctrl"},  {0xE5, "Right Shift"}, {0xE6, "Right Alt"},
    {0xE7, "Right Win"},   {0xF1, "Special 1"},   {0xF2, "Special 2"},
    {0xF3, "Special 3"},   {0xF4, "Special 5"},   {0xF5, "Special 4"},
    {0xF8, "Special 6"},   {0xF9, "Special 7"},
};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// All 256 names, built once; empty where a code has none.
const std::array<std::string, 256>& NameTable() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int c = 0x04; c <= 0x1D; ++c) t[c] = std::string(1, char('A' + c - 0x04));
        for (int c = 0x1E; c <= 0x26; ++c) t[c] = std::string(1, char('1' + c - 0x1E));
        t[0x27] = "0";
        for (int i = 0; i < 12; ++i) {
            t[0x3A + i] = "F" + std::to_string(i + 1);
            t[0xD0 + i] = "Device F" + std::to_string(i + 1);
        }
        for (int i = 0; i < 9; ++i) t[0x59 + i] = "Num_" + std::to_string(i + 1);
        for (const auto& n : kNamedCodes) t[n.code] = n.name;
        for (const auto& m : kMedia) t[m.deviceCode] = m.name;
        return t;
    }();
    return table;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::optional<std::string> KeyCodeJsonName(uint8_t code) {
    const std::string& name = NameTable()[code];
    if (name.empty()) return std::nullopt;
    return name;
}

std::optional<uint8_t> KeyCodeFromJsonName(std::string_view name) {
    const auto& table = NameTable();
    for (int c = 0; c < 256; ++c) {
        if (!table[c].empty() && SameNameIgnoringCase(table[c], name)) return uint8_t(c);
    }
    return std::nullopt;
}

std::string KeyCaption(uint8_t code) {
    switch (code) {
        case 0xE0:
        case 0xE4:
            return "Ctrl";
        case 0xE1:
        case 0xE5:
            return "Shift";
        case 0xE2:
        case 0xE6:
            return "Alt";
        case 0xE3:
        case 0xE7:
            return "Win";
        case 0x64:
            return "\\";
        case 0xDD:
            return "]";
        default:
            break;
    }
    // Device codes of the function-key row and the media codes have no caption of their own.
    if ((code >= 0xD0 && code <= 0xDB) || (code >= 0x66 && code <= 0x81)) return {};
    return NameTable()[code];
}

std::string PositionName(int position) {
    uint8_t code = factoryKeyMap[std::size_t(position)];
    if (code >= 0xD0 && code <= 0xDB) return "F" + std::to_string(code - 0xD0 + 1);
    return NameTable()[code];
}

std::optional<int> PositionFromName(std::string_view name) {
    for (int p = 0; p < kOrdinaryKeyCount; ++p) {
        if (SameNameIgnoringCase(PositionName(p), name)) return p;
    }
    return std::nullopt;
}

const MediaFunction* MediaByIdentifier(uint8_t identifier) {
    for (const auto& m : kMedia) {
        if (m.identifier == identifier) return &m;
    }
    return nullptr;
}

const MediaFunction* MediaByName(std::string_view name) {
    for (const auto& m : kMedia) {
        if (SameNameIgnoringCase(m.name, name)) return &m;
    }
    return nullptr;
}

}  // namespace orvel::tool
