// SPDX-License-Identifier: MIT
#pragma once
// How macro names are compared: the library side is trimmed of surrounding white space and
// letters compare without regard to case. The editor, the key entries and the imports all go
// through these two functions, so a name means the same thing everywhere.

#include <string_view>

namespace orvel {

// `text` without leading and trailing white space (ASCII blanks and the Unicode space
// characters).
std::u16string_view TrimWhiteSpace(std::u16string_view text);

// Equal after simple case folding of the Latin, Greek and Cyrillic letters; other characters
// must match exactly.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

}  // namespace orvel
