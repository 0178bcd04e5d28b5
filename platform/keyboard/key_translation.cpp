// SPDX-License-Identifier: MIT
#include "platform/keyboard/key_translation.h"

namespace orvel {

std::optional<KeyEventRecord> TranslateLinuxKey(const MappedKeyboardLayout& layout,
                                                uint32_t linuxCode, bool released, uint32_t time) {
    const LinuxKey* key = FindLinuxKey(linuxCode);
    if (!key) return std::nullopt;
    uint32_t vk = layout.VirtualKeyOfLinuxKey(linuxCode);
    if (vk == 0) vk = key->virtualKey;
    uint32_t flags = (key->extended ? kKeyEventExtended : 0) | (released ? kKeyEventReleased : 0);
    return KeyEventRecord{vk, key->scanCode, flags, time};
}

void DeliverLinuxKey(const MappedKeyboardLayout& layout, uint32_t linuxCode, bool released,
                     uint32_t time) {
    if (auto record = TranslateLinuxKey(layout, linuxCode, released, time))
        KeyCaptureProc(0, released ? kKeyUpMessage : kKeyDownMessage, &*record);
}

}  // namespace orvel
