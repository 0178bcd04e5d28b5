// SPDX-License-Identifier: MIT
#pragma once
// Character filters of the skinned edit field. A text made only of characters of the shared
// set "0123456789,.ABCDEF" stays as it is whatever the filter; any other text is rebuilt from
// the characters the filter allows, in order. So with the decimal filter "1A2" stays (A is
// in the shared set) while "1a2" becomes "12".

#include <string>

namespace orvel {

struct EditFilters {
    bool decimal = false;      // 0-9 . ,
    bool hexadecimal = false;  // 0-9 A-F
};

// Applies each filter that is on, decimal first.
std::u16string FilterEditText(std::u16string text, const EditFilters& filters);

}  // namespace orvel
