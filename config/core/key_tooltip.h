// SPDX-License-Identifier: MIT
#pragma once
// What the keyboard picture's tooltips say: a programmable key's number and its whole
// function, which its caption may be too small for ("G4: macro Jump Shot, 3 times"), and an
// ordinary key's new target where it was remapped ("A -> B").

#include <string>
#include <string_view>

#include "settings/key_tables.h"
#include "settings/language_strings.h"
#include "settings/settings_record.h"
#include "skin/text_format.h"

namespace orvel {

// A key whose caption is still its own name (the factory captions) is described by the keys
// it sends.
std::u16string ProgrammableKeyTooltip(const KeyEntry& entry, int key,
                                      const KeyboardLayout& layout,
                                      const LanguageStrings& strings);

// The name on an ordinary key's cap. The function-key row sends codes of the keyboard's own,
// which no key table names; its caps read F1 to F12.
std::u16string OrdinaryKeyName(int position, const KeyboardLayout& layout,
                               const LanguageStrings& strings);

// Empty for a key that sends its own code.
std::u16string OrdinaryKeyTooltip(const tagPROFILE& profile, int position,
                                  const KeyboardLayout& layout, const LanguageStrings& strings);

}  // namespace orvel
