// SPDX-License-Identifier: MIT
#include "skin/text_format.h"

#include "skin/string_ids.h"

namespace orvel {

std::u16string FormatText(std::u16string_view pattern, std::u16string_view a1,
                          std::u16string_view a2, std::u16string_view a3) {
    std::u16string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size()) {
            const char16_t n = pattern[i + 1];
            if (n == u'1' || n == u'2' || n == u'3') {
                out += n == u'1' ? a1 : n == u'2' ? a2 : a3;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::u16string DecimalText(long value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string ProgrammableKeyName(int key, const LanguageStrings& strings) {
    std::u16string name = strings.LoadString(str::kDefaultKeyCaption + key);
    return name.empty() ? DecimalText(key + 1) : name;
}

}  // namespace orvel
