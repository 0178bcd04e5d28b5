// SPDX-License-Identifier: MIT
#include "skin/theme.h"

#include <cstdio>

namespace orvel {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Theme DefaultTheme() {
    Theme t;
    t.window = {0x1E, 0x1E, 0x1E};
    t.panel = {0x25, 0x25, 0x26};
    t.text = {0xE6, 0xE6, 0xE6};
    t.field = {0x33, 0x33, 0x37};
    t.fieldText = {0xFF, 0xFF, 0xFF};
    t.accent = {0, 122, 204};
    t.border = {0x3F, 0x3F, 0x46};
    t.disabled = {0x80, 0x80, 0x86};
    t.selection = {0, 122, 204};
    t.selectionText = {0xFF, 0xFF, 0xFF};
    return t;
}

std::optional<ThemeColor> ParseThemeColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = HexDigit(text[std::size_t(i) + 1]);
        if (v[i] < 0) return std::nullopt;
    }
    return ThemeColor{uint8_t(v[0] * 16 + v[1]), uint8_t(v[2] * 16 + v[3]),
                      uint8_t(v[4] * 16 + v[5])};
}

std::string FormatThemeColor(ThemeColor c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

Theme LoadTheme(const SkinFile& skin) {
    Theme theme = DefaultTheme();
    for (const ThemeKey& key : kThemeKeys) {
        // A colour that cannot be read keeps its default, like a missing one.
        if (auto c = ParseThemeColor(skin.String(kThemeSection, key.name))) theme.*key.member = *c;
    }
    return theme;
}

Theme LoadProgramTheme() {
    return LoadTheme(SkinFile::Load(ProgramSkinFolder(), kSkinConfig));
}

}  // namespace orvel
