// SPDX-License-Identifier: MIT
#include "agent/macro_name.h"

#include <array>
#include <cstdint>

namespace orvel {
namespace {

// Windows-1252 bytes 80h..9Fh; 0 where the code page has no character.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int ToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == c) return 0x80 + i;
    }
    return -1;
}

struct Composition {
    char16_t base;
    char16_t mark;
    char16_t composed;
};

// Base letter + combining mark pairs whose precomposed form exists in the code page.
constexpr Composition kCompositions[] = {
    {u'A', 0x300, u'À'},   {u'A', 0x301, u'Á'},   {u'A', 0x302, u'Â'},   {u'A', 0x303, u'Ã'},
    {u'A', 0x308, u'Ä'},   {u'A', 0x30A, u'Å'},   {u'C', 0x327, u'Ç'},   {u'E', 0x300, u'È'},
    {u'E', 0x301, u'É'},   {u'E', 0x302, u'Ê'},   {u'E', 0x308, u'Ë'},   {u'I', 0x300, u'Ì'},
    {u'I', 0x301, u'Í'},   {u'I', 0x302, u'Î'},   {u'I', 0x308, u'Ï'},   {u'N', 0x303, u'Ñ'},
    {u'O', 0x300, u'Ò'},   {u'O', 0x301, u'Ó'},   {u'O', 0x302, u'Ô'},   {u'O', 0x303, u'Õ'},
    {u'O', 0x308, u'Ö'},   {u'U', 0x300, u'Ù'},   {u'U', 0x301, u'Ú'},   {u'U', 0x302, u'Û'},
    {u'U', 0x308, u'Ü'},   {u'Y', 0x301, u'Ý'},   {u'a', 0x300, u'à'},   {u'a', 0x301, u'á'},
    {u'a', 0x302, u'â'},   {u'a', 0x303, u'ã'},   {u'a', 0x308, u'ä'},   {u'a', 0x30A, u'å'},
    {u'c', 0x327, u'ç'},   {u'e', 0x300, u'è'},   {u'e', 0x301, u'é'},   {u'e', 0x302, u'ê'},
    {u'e', 0x308, u'ë'},   {u'i', 0x300, u'ì'},   {u'i', 0x301, u'í'},   {u'i', 0x302, u'î'},
    {u'i', 0x308, u'ï'},   {u'n', 0x303, u'ñ'},   {u'o', 0x300, u'ò'},   {u'o', 0x301, u'ó'},
    {u'o', 0x302, u'ô'},   {u'o', 0x303, u'õ'},   {u'o', 0x308, u'ö'},   {u'u', 0x300, u'ù'},
    {u'u', 0x301, u'ú'},   {u'u', 0x302, u'û'},   {u'u', 0x308, u'ü'},   {u'y', 0x301, u'ý'},
    {u'y', 0x308, u'ÿ'},   {u'S', 0x30C, 0x0160}, {u's', 0x30C, 0x0161}, {u'Z', 0x30C, 0x017D},
    {u'z', 0x30C, 0x017E}, {u'Y', 0x308, 0x0178},
};

char16_t Compose(char16_t base, char16_t mark) {
    for (const Composition& c : kCompositions) {
        if (c.base == base && c.mark == mark) return c.composed;
    }
    return 0;
}

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::string MacroNameBytes(std::u16string_view name, std::size_t maxBytes) {
    std::string out;
    std::size_t i = 0;
    while (i < name.size() && out.size() < maxBytes) {
        char16_t u = name[i++];
        if (IsHighSurrogate(u) && i < name.size() && IsLowSurrogate(name[i])) {
            ++i;  // a character outside the basic plane: one character, no single-byte form
            out.push_back('?');
            continue;
        }
        if (i < name.size()) {
            if (char16_t composed = Compose(u, name[i])) {
                u = composed;
                ++i;
            }
        }
        int byte = ToCp1252(u);
        out.push_back(byte < 0 ? '?' : char(uint8_t(byte)));
    }
    return out;
}

}  // namespace orvel
