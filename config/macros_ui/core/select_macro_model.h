// SPDX-License-Identifier: MIT
#pragma once
// The macro page of the key assignment dialog: it gives the key being edited one macro of the
// library, by copying that macro into the dialog's working entry.

#include <string>

#include "settings/macro_library.h"
#include "settings/settings_record.h"

namespace orvel {

class SelectMacroModel {
  public:
    // The page becomes visible. A macro entry keeps its macro; any other entry becomes a macro
    // entry with none chosen, and keeps the rest of what it held.
    void ShowPage(KeyEntry& entry, const MacroLibrary& library);
    // Row `row` of the drop-down list was chosen.
    void Choose(int row, KeyEntry& entry, const MacroLibrary& library);

    int selectedIndex() const { return selectedIndex_; }
    // A macro of the library is what the entry now plays: the key's own, found by name when
    // the page was shown, or one chosen from the list.
    bool chosen() const { return chosen_; }
    const std::u16string& caption() const { return caption_; }

  private:
    int selectedIndex_ = -1;
    bool chosen_ = false;
    std::u16string caption_;
};

}  // namespace orvel
