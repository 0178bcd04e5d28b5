// SPDX-License-Identifier: MIT
#pragma once
// Filling the numbered placeholders of language strings, and the names the strings give the
// programmable keys.

#include <string>
#include <string_view>

#include "settings/language_strings.h"

namespace orvel {

// `pattern` with %1, %2, %3 replaced by the arguments; other text kept as it stands.
std::u16string FormatText(std::u16string_view pattern, std::u16string_view a1 = {},
                          std::u16string_view a2 = {}, std::u16string_view a3 = {});

std::u16string DecimalText(long value);

// "G1".."G20" from the language module, the number itself where the module has no name.
std::u16string ProgrammableKeyName(int key, const LanguageStrings& strings);

}  // namespace orvel
