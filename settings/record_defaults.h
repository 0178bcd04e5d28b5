// SPDX-License-Identifier: MIT
#pragma once
// Factory contents of profiles and of a whole record.

#include <array>
#include <cstdint>

#include "settings/language_strings.h"
#include "settings/settings_record.h"

namespace orvel {

// The code each ordinary key sends from the factory, in the order of the keyboard picture;
// also the reference that tells a remapped key from an unchanged one.
inline constexpr std::array<uint8_t, kOrdinaryKeyCount> factoryKeyMap = {
    0x29,                                                                    // Esc
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB,  // function-key row
    0x46, 0x47, 0x48,                                                        // PrtSc ScrLk Pause
    0x35, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2D, 0x2E, 0x2A,
    0x2B, 0x14, 0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13, 0x2F, 0x30, 0x28,
    0x39, 0x04, 0x16, 0x07, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x33, 0x34, 0x31,
    0xE1, 0x1D, 0x1B, 0x06, 0x19, 0x05, 0x11, 0x10, 0x36, 0x37, 0x38, 0xE5,
    0xE0, 0xDC, 0xE2, 0x2C, 0xE6, 0xE7, 0x65, 0xE4,                          // bottom row
    0x49, 0x4C, 0x50, 0x4A, 0x4D, 0x52, 0x51, 0x4B, 0x4E, 0x4F,              // navigation
    0x53, 0x5F, 0x5C, 0x59, 0x62, 0x54, 0x60, 0x5D, 0x5A, 0x55, 0x61, 0x5E, 0x5B, 0x63, 0x56,
    0x57, 0x58,                                                              // keypad
};

struct ProgrammableKeyDefault {
    uint8_t functionKind;
    uint8_t functionGroup;
    uint16_t keyCode1;
    uint16_t keyCode2;
};

// Factory function of each programmable key: keys 1..5 are Left Ctrl with the digits 1..5,
// keys 6..20 the keyboard's own factory function.
inline constexpr std::array<ProgrammableKeyDefault, kProgrammableKeyCount> programmableKeyDefaults =
    [] {
        std::array<ProgrammableKeyDefault, kProgrammableKeyCount> rows{};
        for (int k = 0; k < kProgrammableKeyCount; ++k) {
            rows[k] = k < 5 ? ProgrammableKeyDefault{kKindKeys, kGroupCombination, 0xE0,
                                                     uint16_t(0x1E + k)}
                            : ProgrammableKeyDefault{kKindFactory, kGroupFactory, 0, 0};
        }
        return rows;
    }();

// Language string that names programmable key k by default.
inline constexpr int kDefaultKeyCaptionString = 50;

// Puts key k's factory function into `entry` (zeroing it first), with its default caption.
void LoadKeyDefault(KeyEntry& entry, int k, const LanguageStrings& strings);

void LoadProfileDefaults(tagPROFILE& profile, const LanguageStrings& strings);

// Record for when no settings file can be read. Profile 5 gets the factory contents too,
// rather than zeros that the first full send would put on the keyboard.
void MakeDefaultRecord(SettingsRecord& record, const LanguageStrings& strings);

}  // namespace orvel
