// SPDX-License-Identifier: MIT
#pragma once
// What the keyboard picture shows for one profile, and which assignments it takes back.

#include <array>
#include <string>

#include "settings/settings_record.h"

namespace orvel {

struct MainPageView {
    std::array<std::u16string, kProgrammableKeyCount> captions;
    // True where the key sends something other than its factory code: it rests on "Down".
    std::array<bool, kOrdinaryKeyCount> remapped;
    // False for keys outside the keyboard's matrix: a key map report has no place for them.
    std::array<bool, kOrdinaryKeyCount> remappable;
};

MainPageView MakeMainPageView(const tagPROFILE& profile);
bool IsRemapped(const tagPROFILE& profile, int position);
// Whether the keyboard takes a new code for ordinary key `position`: only the keys of its
// matrix travel in the key map report, a remap of any other would never reach it.
bool IsRemappableKey(int position);

// Whether an assignment dialog's result is written back into key `key`: anything that sends a
// code, any macro, and the key's own factory function (which sends no code of its own, and
// must stay restorable).
bool AcceptsKeyAssignment(const KeyEntry& entry, int key);

}  // namespace orvel
