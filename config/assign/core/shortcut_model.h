// SPDX-License-Identifier: MIT
#pragma once
// The key-combination page without its window: up to four keys, captured or picked from the
// special codes, in the order they were added, each at most once, named as the keys joined
// by "+".

#include <array>
#include <cstdint>
#include <string>

#include "settings/key_tables.h"
#include "settings/language_strings.h"
#include "settings/settings_record.h"
#include "skin/string_ids.h"

namespace orvel {

inline constexpr int kComboSlotCount = 4;

// One row of the special-code menu: its command, the language string naming it, the code.
struct SpecialComboKey {
    int command;
    int stringId;
    uint16_t code;
};
inline constexpr std::array<SpecialComboKey, 7> specialComboKeys = {{
    {1001, str::kSpecialFirst + 0, 241},
    {1002, str::kSpecialFirst + 1, 242},
    {1003, str::kSpecialFirst + 2, 243},
    {1004, str::kSpecialFirst + 3, 245},
    {1005, str::kSpecialFirst + 4, 244},
    {1006, str::kSpecialFirst + 5, 248},
    {1007, str::kSpecialFirst + 6, 249},
}};
static_assert(specialComboKeys.size() == str::kSpecialCount);
// Commands the page answers with a special code; those without a row give the first code.
inline constexpr int kSpecialCommandFirst = 1001;
inline constexpr int kSpecialCommandLast = 1010;

// The code of a special-code menu command, 0 for a command that is not one.
uint16_t SpecialComboCode(int command);

// The combination text of `entry`: the names of slots 1..lastKeyIndex + 1 joined by "+". An
// imported entry can claim more than four keys; only the four slots exist.
std::u16string CombinationName(const KeyEntry& entry, const KeyboardLayout& layout,
                               const LanguageStrings& strings);

class ShortcutModel {
  public:
    // `entry` is the dialog's working entry; the model changes it in place.
    ShortcutModel(KeyEntry& entry, const LanguageStrings& strings)
        : entry_(entry), strings_(strings) {}

    // Capture has started for the page: the next key begins a new combination.
    void StartCapture() { captureCount_ = 0; }
    // True when the key was added; a fifth, repeated or unknown key changes nothing.
    bool OnKeyCaptured(uint64_t virtualKey, int64_t flags, const KeyboardLayout& layout);
    // A chosen menu command: the drop-down caption names its code whether or not the code
    // fits. False for commands outside the menu's range, which change nothing.
    bool ChooseSpecial(int command, const KeyboardLayout& layout);
    bool AddComboCode(uint16_t code, const KeyboardLayout& layout);

    // The Clear button: no keys, but still a combination.
    void Clear(const KeyboardLayout& layout);
    // Adopts a combination entry, and turns anything else into an empty combination.
    void ShowPage(const KeyboardLayout& layout);
    // For the dialog's restore-default: the name and lastKeyIndex are the caller's.
    void ResetCombination();

    // What the read-out box and the drop-down button show.
    const std::u16string& Text() const { return text_; }
    const std::u16string& DropDownCaption() const { return dropDownCaption_; }
    int CaptureCount() const { return captureCount_; }

  private:
    void BuildCombinationName(const KeyboardLayout& layout);

    KeyEntry& entry_;
    const LanguageStrings& strings_;
    int captureCount_ = 0;
    std::u16string text_;
    std::u16string dropDownCaption_;
};

}  // namespace orvel
