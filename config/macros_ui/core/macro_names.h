// SPDX-License-Identifier: MIT
#pragma once
// The name a new macro gets: the base text and the library size + 1, or, when that is taken,
// the first free "<that>_k".

#include <string>

#include "settings/macro_library.h"

namespace orvel {

std::u16string NewMacroName(const MacroLibrary& library, const std::u16string& base);

}  // namespace orvel
