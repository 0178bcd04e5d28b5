// SPDX-License-Identifier: MIT
#include "config/macros_ui/core/macro_names.h"

namespace orvel {
namespace {

std::u16string Decimal(std::size_t n) {
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string NewMacroName(const MacroLibrary& library, const std::u16string& base) {
    const std::u16string first = base + Decimal(library.size() + 1);
    if (!MacroNameExists(library, first)) return first;
    for (std::size_t k = 1;; ++k) {
        std::u16string candidate = first + u"_" + Decimal(k);
        if (!MacroNameExists(library, candidate)) return candidate;
    }
}

}  // namespace orvel
