// SPDX-License-Identifier: MIT
#pragma once
// Upper case by the user's locale (LC_ALL, LC_CTYPE, LANG), as key names are shown.

#include <string>
#include <string_view>

namespace orvel {

// Where the user's locale has no case mapping for a character (the C and POSIX locales know
// only ASCII), the Unicode mapping of C.UTF-8 applies, so a key that types "é" is named "É" in
// every locale.
std::u16string UpperCaseForUser(std::u16string_view text);

// The same with the named locale in place of the user's.
std::u16string UpperCaseInLocale(std::u16string_view text, const char* localeName);

// One code point as UTF-16.
std::u16string CodePointText(char32_t codePoint);

}  // namespace orvel
