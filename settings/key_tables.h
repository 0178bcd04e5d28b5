// SPDX-License-Identifier: MIT
#pragma once
// The one table that links the three numbering schemes of a key: the platform's virtual keys
// (what keystroke capture reports), the keyboard's one-byte key codes (what the records and the
// device speak) and scan codes (the key's position). Letter, digit and punctuation keys go
// through the current keyboard layout, so a key is named after the character it types there.

#include <array>
#include <cstdint>
#include <string>

#include "settings/language_strings.h"

namespace orvel {

// What the tables need from the user's keyboard layout. Scan codes are set-1 make codes; an
// extended key carries 0xE000 (the tables only ever ask about keys without it).
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    // The scan code of the key that produces `virtualKey`, 0 when no key does.
    virtual uint32_t ScanCodeOf(uint32_t virtualKey) const = 0;
    // The virtual key of the key at `scanCode`, left and right modifiers told apart; 0 for none.
    virtual uint32_t VirtualKeyOf(uint32_t scanCode) const = 0;
    // What the key of `virtualKey` types without modifiers, in upper case by the user's locale;
    // a dead key gives its spacing character; empty when it types nothing printable.
    virtual std::u16string TypedText(uint32_t virtualKey) const = 0;
};

struct KeyCodeRow {
    uint32_t virtualKey;
    uint32_t keyCode;
    uint32_t scanCode;  // 0 where the row has none
};

inline constexpr std::size_t kKeyCodeRowCount = 135;
extern const std::array<KeyCodeRow, kKeyCodeRowCount> keyCodeTable;

struct KeyCodeResult {
    bool found;
    uint32_t keyCode;
};

struct VirtualKeyResult {
    bool found;
    uint32_t virtualKey;  // 0 when not found
};

// Key codes whose meaning is a position on the keyboard, converted through the layout.
bool IsLayoutKeyCode(uint32_t keyCode);

KeyCodeResult VkToKeyCode(uint32_t virtualKey, const KeyboardLayout& layout);
VirtualKeyResult KeyCodeToVk(uint32_t keyCode, const KeyboardLayout& layout);
std::u16string VkName(uint32_t virtualKey, const KeyboardLayout& layout);
std::u16string KeyCodeName(uint32_t keyCode, const KeyboardLayout& layout,
                           const LanguageStrings& strings);

}  // namespace orvel
