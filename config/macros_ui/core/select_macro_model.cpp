// SPDX-License-Identifier: MIT
#include "config/macros_ui/core/select_macro_model.h"

#include <algorithm>

namespace orvel {
namespace {

const tagElement* MacroAt(const MacroLibrary& library, int index) {
    return index >= 0 && std::size_t(index) < library.size() ? &library[std::size_t(index)]
                                                             : nullptr;
}

}  // namespace

void SelectMacroModel::ShowPage(KeyEntry& entry, const MacroLibrary& library) {
    if (entry.functionGroup == kGroupMacro) {
        // The key plays its own copy of the macro, found in the library by name (as every
        // refresh of the copies finds it); its stored position goes stale as soon as a macro
        // before it is deleted.
        const MacroMatch match = FindMacroForKey(library, entry);
        selectedIndex_ = match.index;
        const tagElement* macro = MacroAt(library, selectedIndex_);
        caption_ = macro ? macro->name.str() : std::u16string();
        chosen_ = macro != nullptr;
        return;
    }
    entry.functionKind = kKindMacro;
    entry.functionGroup = kGroupMacro;
    selectedIndex_ = -1;
    chosen_ = false;
    caption_.clear();
}

void SelectMacroModel::Choose(int row, KeyEntry& entry, const MacroLibrary& library) {
    selectedIndex_ = row;
    const tagElement* macro = MacroAt(library, row);
    if (!macro) {
        caption_.clear();
        return;
    }
    entry.macroIndex = row;
    entry.displayName = macro->name;
    std::copy_n(macro->events, kMacroEventCapacity, entry.macroEvents);
    entry.setMacroEventCount(
        uint16_t(std::clamp<int32_t>(macro->eventCount, 0, kMacroEventCapacity)));
    caption_ = macro->name.str();
    chosen_ = true;
}

}  // namespace orvel
