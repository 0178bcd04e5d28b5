// SPDX-License-Identifier: MIT
#pragma once
// The single-key page without its window: a captured keystroke becomes the programmable key's
// whole function, named after the key on the user's layout. The last key reported wins, and a
// release counts like a press, so holding A, pressing B and letting go of B first leaves A.

#include <cstdint>
#include <optional>
#include <string>

#include "settings/key_tables.h"
#include "settings/language_strings.h"
#include "settings/settings_record.h"

namespace orvel {

inline constexpr uint32_t kVkReturn = 0x0D;
inline constexpr uint32_t kVkSeparator = 0x6C;  // the table's name for the keypad Enter
inline constexpr int64_t kCapturedExtended = 0x01;

// The key code of a captured keystroke (virtual key and flags as WM_KEY_CAPTURED carries
// them), or nothing for a key the tables do not know. The keypad Enter arrives as Return with
// the extended flag and is told apart here.
std::optional<uint8_t> CapturedKeyCode(uint64_t virtualKey, int64_t flags,
                                       const KeyboardLayout& layout);

class SingleKeyModel {
  public:
    // `entry` is the dialog's working entry; the model changes it in place.
    SingleKeyModel(KeyEntry& entry, const LanguageStrings& strings)
        : entry_(entry), strings_(strings) {}

    // True when the key was taken; an unknown key leaves entry and text as they were.
    bool OnKeyCaptured(uint64_t virtualKey, int64_t flags, const KeyboardLayout& layout);
    // Adopts a single-key entry, and turns anything else into an empty single key.
    void ShowPage(const KeyboardLayout& layout);

    // What the read-out box shows.
    const std::u16string& Text() const { return text_; }

  private:
    KeyEntry& entry_;
    const LanguageStrings& strings_;
    std::u16string text_;
};

}  // namespace orvel
