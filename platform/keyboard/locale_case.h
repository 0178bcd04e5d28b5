#pragma once
// Upper case by the user's locale (LC_ALL, LC_CTYPE, LANG), as key names are shown.

#include <string>
#include <string_view>

namespace orvel {

std::u16string UpperCaseForUser(std::u16string_view text);

// One code point as UTF-16.
std::u16string CodePointText(char32_t codePoint);

}  // namespace orvel
