#include "platform/keyboard/locale_case.h"

#include <locale.h>
#include <wctype.h>

namespace orvel {
namespace {

// Made once: the locale environment of a process does not change under it.
locale_t UserLocale() {
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "", locale_t(0));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return l;
    }();
    return locale;
}

char32_t Upper(char32_t c) {
    if (locale_t l = UserLocale()) return char32_t(towupper_l(wint_t(c), l));
    return (c >= U'a' && c <= U'z') ? c - 32 : c;
}

}  // namespace

std::u16string CodePointText(char32_t c) {
    if (c < 0x10000) return std::u16string(1, char16_t(c));
    c -= 0x10000;
    return {char16_t(0xD800 + (c >> 10)), char16_t(0xDC00 + (c & 0x3FF))};
}

std::u16string UpperCaseForUser(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out += CodePointText(Upper(c));
    }
    return out;
}

}  // namespace orvel
