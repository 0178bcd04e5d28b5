// SPDX-License-Identifier: MIT
#pragma once
// A keyboard layout as a plain list of keys: what every layout source (the X server, a named
// layout, the fixed US fallback) boils down to once the virtual keys are assigned.

#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard/linux_keys.h"
#include "settings/key_tables.h"

namespace orvel {

struct MappedKey {
    uint32_t linuxCode;
    uint32_t virtualKey;
    uint32_t scanCode;    // with kExtendedScanPrefix for extended keys
    std::u16string text;  // already in upper case; empty when the key types nothing
};

class MappedKeyboardLayout final : public KeyboardLayout {
public:
    explicit MappedKeyboardLayout(std::vector<MappedKey> keys) : keys_(std::move(keys)) {}

    uint32_t ScanCodeOf(uint32_t virtualKey) const override;
    uint32_t VirtualKeyOf(uint32_t scanCode) const override;
    std::u16string TypedText(uint32_t virtualKey) const override;

    // The virtual key this layout gives a Linux key code, 0 for keys it does not know.
    uint32_t VirtualKeyOfLinuxKey(uint32_t linuxCode) const;

private:
    const MappedKey* FindVirtualKey(uint32_t virtualKey) const;
    std::vector<MappedKey> keys_;  // in Linux key code order
};

// What a key types on some layout without modifiers, before virtual keys are given out.
struct TypedKey {
    const LinuxKey* key;
    char32_t typed;  // 0 for nothing
};

// Gives each key its virtual key the way the platform does for a layout: keys of fixed role
// keep theirs, the digit row keeps its digits, a key that types a Latin letter takes that
// letter, a key typing , . - or + takes the punctuation key named after it, and the rest take
// their US key or else the first one still free. Letters, digits and punctuation thus stay a
// one-to-one match of keys and virtual keys, so conversions through scan codes round-trip.
std::vector<MappedKey> AssignVirtualKeys(const std::vector<TypedKey>& keys);

// The fixed US layout used where no layout service answers.
std::unique_ptr<MappedKeyboardLayout> FixedUsLayout();

}  // namespace orvel
