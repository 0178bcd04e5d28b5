#pragma once
// What the two pages of the ordinary-key dialog do to the key's byte: the single-key page
// turns a captured keystroke into a key code, the media page a menu choice into a device code.

#include <cstdint>
#include <optional>
#include <string>

#include "config/nkey/core/media_functions.h"
#include "settings/key_tables.h"
#include "settings/language_strings.h"

namespace orvel::nkey {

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

// The media page becoming visible: the function `code` stands for. A code no function has
// becomes the first function's device code.
const MediaFunction& ShowMediaCode(uint8_t& code);
// A menu command: the chosen function, written into `code`; null (and `code` untouched) for a
// command outside the page's range.
const MediaFunction* ChooseMediaCommand(int command, uint8_t& code);

}  // namespace orvel::nkey
