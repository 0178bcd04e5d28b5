// SPDX-License-Identifier: MIT
#include "config/assign/core/single_key_model.h"

#include <cstring>
#include <limits>

namespace orvel {

std::optional<uint8_t> CapturedKeyCode(uint64_t virtualKey, int64_t flags,
                                       const KeyboardLayout& layout) {
    // Anything wider than a virtual key would alias a real one once narrowed.
    if (virtualKey > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    uint32_t vk = uint32_t(virtualKey);
    if (vk == kVkReturn && (flags & kCapturedExtended)) vk = kVkSeparator;
    KeyCodeResult code = VkToKeyCode(vk, layout);
    if (!code.found) return std::nullopt;
    return uint8_t(code.keyCode & 0xFF);
}

bool SingleKeyModel::OnKeyCaptured(uint64_t virtualKey, int64_t flags,
                                   const KeyboardLayout& layout) {
    std::optional<uint8_t> code = CapturedKeyCode(virtualKey, flags, layout);
    if (!code) return false;
    text_ = KeyCodeName(*code, layout, strings_);
    entry_.functionKind = kKindKeys;
    entry_.functionGroup = kGroupSingleKey;
    entry_.keyCode1 = *code;
    entry_.displayName.assign(text_);
    return true;
}

void SingleKeyModel::ShowPage(const KeyboardLayout& layout) {
    if (entry_.functionGroup == kGroupSingleKey) {
        // The stored name stays: it may be one the user's language or layout gave earlier.
        entry_.functionKind = kKindKeys;
        text_ = KeyCodeName(entry_.keyCode1 & 0xFF, layout, strings_);
        return;
    }
    std::memset(&entry_, 0, sizeof entry_);
    entry_.functionKind = kKindKeys;
    entry_.functionGroup = kGroupSingleKey;
    text_.clear();
}

}  // namespace orvel
