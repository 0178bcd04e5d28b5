// SPDX-License-Identifier: MIT
#pragma once
// Which keyMap bytes the media page of the ordinary-key dialog owns, and what its single-key
// page does to the byte: a captured keystroke becomes a key code.

#include <cstdint>
#include <optional>
#include <string>

#include "settings/key_tables.h"
#include "settings/language_strings.h"

namespace orvel::nkey {

// keyMap bytes in this range belong to the media page, whether a function has them or not.
inline constexpr uint8_t kMediaCodeFirst = 0x68;
inline constexpr uint8_t kMediaCodeLast = 0x7F;

constexpr bool InMediaCodeRange(uint8_t code) {
    return code >= kMediaCodeFirst && code <= kMediaCodeLast;
}

// The virtual key of keypad Enter as the key table knows it.
inline constexpr uint32_t kVkReturn = 0x0D;
inline constexpr uint32_t kVkSeparator = 0x6C;
inline constexpr int64_t kCapturedExtendedFlag = 0x01;

// A captured press or release (they count alike). Sets `code` and returns true when the key
// table knows the key; an unknown key leaves `code` as it was.
bool CaptureSingleKey(uint64_t virtualKey, int64_t flags, const KeyboardLayout& layout,
                      uint8_t& code);
// The name the single-key page shows for `code`; empty for a code the tables do not name.
std::u16string SingleKeyText(uint8_t code, const KeyboardLayout& layout,
                             const LanguageStrings& strings);

}  // namespace orvel::nkey
