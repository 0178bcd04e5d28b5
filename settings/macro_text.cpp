// SPDX-License-Identifier: MIT
#include "settings/macro_text.h"

namespace orvel {
namespace {

bool IsWhiteSpace(char16_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Lower-case partner of an upper-case letter; anything else is returned as it is.
char16_t FoldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 0x20);
    if (c < 0xC0) return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 0x20);
    // Latin Extended-A: upper and lower case alternate in pairs, with two shifted runs.
    if (c == 0x130 || c == 0x131) return c;  // dotted and dotless i have no simple pair
    if (c >= 0x100 && c <= 0x137) return char16_t(c | 1);
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? char16_t(c + 1) : c;
    if (c >= 0x14A && c <= 0x177) return char16_t(c | 1);
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? char16_t(c + 1) : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return char16_t(c + 0x20);  // Greek
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 0x50);                // Cyrillic
    if (c >= 0x410 && c <= 0x42F) return char16_t(c + 0x20);
    return c;
}

}  // namespace

std::u16string_view TrimWhiteSpace(std::u16string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

}  // namespace orvel
