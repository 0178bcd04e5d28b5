// SPDX-License-Identifier: MIT
#pragma once
// What the two pages of the ordinary-key dialog reach through their parent: the one byte being
// edited, the texts and the keyboard layout.

#include <cstdint>

#include "settings/key_tables.h"
#include "settings/language_strings.h"

namespace orvel {

class NormalKeyHost {
  public:
    virtual ~NormalKeyHost() = default;
    virtual uint8_t& WorkingCode() = 0;
    virtual const LanguageStrings& Strings() const = 0;
    virtual const KeyboardLayout& Layout() const = 0;
};

}  // namespace orvel
