// SPDX-License-Identifier: MIT
#include "config/core/key_tooltip.h"

#include "config/core/main_page_model.h"
#include "settings/record_defaults.h"
#include "skin/string_ids.h"

namespace orvel {

namespace {

// "Ctrl+1": the keys an entry sends, as the combination page names them. The keyboard is
// sent every filled slot, whatever lastKeyIndex says (a key reset to its factory
// combination by a macro sync holds 0 there), so the tip names every filled slot.
std::u16string SentKeys(const KeyEntry& entry, const KeyboardLayout& layout,
                        const LanguageStrings& strings) {
    const int slots = entry.functionGroup == kGroupCombination ? 4 : 1;
    std::u16string text;
    for (int i = 0; i < slots; ++i) {
        if ((entry.keyCode(i) & 0xFF) == 0) continue;
        if (!text.empty()) text += u'+';
        text += KeyCodeName(entry.keyCode(i) & 0xFF, layout, strings);
    }
    return text;
}

}  // namespace

std::u16string ProgrammableKeyTooltip(const KeyEntry& entry, int key,
                                      const KeyboardLayout& layout,
                                      const LanguageStrings& strings) {
    const std::u16string name = ProgrammableKeyName(key, strings);
    std::u16string function = entry.displayName.str();
    const bool sendsKeys = entry.functionKind == kKindKeys &&
                           (entry.functionGroup == kGroupSingleKey ||
                            entry.functionGroup == kGroupCombination);
    if (sendsKeys && (function.empty() || function == name)) function = SentKeys(entry, layout, strings);
    if (entry.functionKind == kKindMacro && entry.functionGroup == kGroupMacro) {
        // The keyboard plays a count of 0 once, as it does 1.
        const long repeat = entry.macroRepeat > 1 ? entry.macroRepeat : 1;
        if (repeat == 1) return FormatText(strings.LoadString(str::kKeyTipMacroOnce), name, function);
        return FormatText(strings.LoadString(str::kKeyTipMacroTimes), name, function,
                          DecimalText(repeat));
    }
    if (entry.functionKind == kKindFactory && entry.functionGroup == kGroupFactory)
        return FormatText(strings.LoadString(str::kKeyTipFactory), name);
    if (function.empty()) return FormatText(strings.LoadString(str::kKeyTipNone), name);
    return FormatText(strings.LoadString(str::kKeyTipFunction), name, function);
}

std::u16string OrdinaryKeyTooltip(const tagPROFILE& profile, int position,
                                  const KeyboardLayout& layout, const LanguageStrings& strings) {
    if (position < 0 || position >= kOrdinaryKeyCount || !IsRemapped(profile, position)) return {};
    const std::u16string from = OrdinaryKeyName(position, layout, strings);
    const std::u16string to = KeyCodeName(profile.keyMap[position], layout, strings);
    return FormatText(strings.LoadString(str::kKeyTipRemapped), from, to);
}

std::u16string OrdinaryKeyName(int position, const KeyboardLayout& layout,
                               const LanguageStrings& strings) {
    constexpr uint8_t kOwnF1 = 0xD0, kOwnF12 = 0xDB, kUsageF1 = 0x3A;
    if (position < 0 || position >= kOrdinaryKeyCount) return {};
    const uint8_t code = factoryKeyMap[std::size_t(position)];
    if (code >= kOwnF1 && code <= kOwnF12)
        return KeyCodeName(uint8_t(kUsageF1 + (code - kOwnF1)), layout, strings);
    return KeyCodeName(code, layout, strings);
}

}  // namespace orvel
