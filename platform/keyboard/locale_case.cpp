// SPDX-License-Identifier: MIT
#include "platform/keyboard/locale_case.h"

#include <locale.h>
#include <wctype.h>

namespace orvel {
namespace {

// Made once: the locale environment of a process does not change under it.
locale_t UserLocale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(0));
    return locale;
}

locale_t UnicodeLocale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

char32_t Upper(char32_t c, locale_t preferred) {
    // The preferred locale decides where it maps the character (a Turkish i becomes a dotted
    // capital); where it leaves it alone, the general Unicode mapping still may not.
    if (preferred) {
        char32_t upper = char32_t(towupper_l(wint_t(c), preferred));
        if (upper != c) return upper;
    }
    if (locale_t unicode = UnicodeLocale()) return char32_t(towupper_l(wint_t(c), unicode));
    return (c >= U'a' && c <= U'z') ? c - 32 : c;
}

std::u16string UpperCase(std::u16string_view text, locale_t preferred) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out += CodePointText(Upper(c, preferred));
    }
    return out;
}

}  // namespace

std::u16string CodePointText(char32_t c) {
    if (c < 0x10000) return std::u16string(1, char16_t(c));
    c -= 0x10000;
    return {char16_t(0xD800 + (c >> 10)), char16_t(0xDC00 + (c & 0x3FF))};
}

std::u16string UpperCaseForUser(std::u16string_view text) {
    return UpperCase(text, UserLocale());
}

std::u16string UpperCaseInLocale(std::u16string_view text, const char* localeName) {
    locale_t locale = newlocale(LC_CTYPE_MASK, localeName, locale_t(0));
    std::u16string out = UpperCase(text, locale);
    if (locale) freelocale(locale);
    return out;
}

}  // namespace orvel
