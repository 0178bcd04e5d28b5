// SPDX-License-Identifier: MIT
#include "config/nkey/core/normal_pages.h"

namespace orvel::nkey {

bool CaptureSingleKey(uint64_t virtualKey, int64_t flags, const KeyboardLayout& layout,
                      uint8_t& code) {
    uint64_t vk = virtualKey;
    // Main and keypad Enter share one virtual key; the extended flag tells the keypad's.
    if (vk == kVkReturn && (flags & kCapturedExtendedFlag)) vk = kVkSeparator;
    if (vk > UINT32_MAX) return false;
    KeyCodeResult usage = VkToKeyCode(uint32_t(vk), layout);
    // The keyMap holds one byte; a code that does not fit it is no key this page can give.
    if (!usage.found || usage.keyCode > 0xFF) return false;
    code = uint8_t(usage.keyCode);
    return true;
}

std::u16string SingleKeyText(uint8_t code, const KeyboardLayout& layout,
                             const LanguageStrings& strings) {
    return KeyCodeName(code, layout, strings);
}

}  // namespace orvel::nkey
