// SPDX-License-Identifier: MIT
#pragma once
// Linux input key codes (evdev; an X keycode is this plus 8) in the numbering that the key
// tables and keystroke capture speak: the virtual key a US layout gives the key, the set-1 scan
// code and whether the key sends the extended prefix. Covers the 104-key keyboard, the keypad,
// the 102nd key, the media and launch keys of the key table and the Kana key.

#include <cstdint>
#include <span>

namespace orvel {

enum class KeyRole : uint8_t {
    kFixed,      // its virtual key does not depend on the layout
    kDigit,      // the digit row: digits on every layout, whatever the key types
    kCharacter,  // letters and punctuation: the virtual key follows the character typed
};

struct LinuxKey {
    uint16_t linuxCode;
    uint16_t virtualKey;  // on a US layout
    uint16_t scanCode;    // without the extended prefix
    bool extended;
    KeyRole role;
    char16_t usText;  // what it types on a US layout without modifiers, 0 for nothing
};

inline constexpr uint32_t kExtendedScanPrefix = 0xE000;

// clang-format off
inline constexpr LinuxKey kLinuxKeys[] = {
    {1, 0x1B, 0x01, false, KeyRole::kFixed, 0},              // Esc
    {2, 0x31, 0x02, false, KeyRole::kDigit, u'1'},
    {3, 0x32, 0x03, false, KeyRole::kDigit, u'2'},
    {4, 0x33, 0x04, false, KeyRole::kDigit, u'3'},
    {5, 0x34, 0x05, false, KeyRole::kDigit, u'4'},
    {6, 0x35, 0x06, false, KeyRole::kDigit, u'5'},
    {7, 0x36, 0x07, false, KeyRole::kDigit, u'6'},
    {8, 0x37, 0x08, false, KeyRole::kDigit, u'7'},
    {9, 0x38, 0x09, false, KeyRole::kDigit, u'8'},
    {10, 0x39, 0x0A, false, KeyRole::kDigit, u'9'},
    {11, 0x30, 0x0B, false, KeyRole::kDigit, u'0'},
    {12, 0xBD, 0x0C, false, KeyRole::kCharacter, u'-'},
    {13, 0xBB, 0x0D, false, KeyRole::kCharacter, u'='},
    {14, 0x08, 0x0E, false, KeyRole::kFixed, 0},             // Backspace
    {15, 0x09, 0x0F, false, KeyRole::kFixed, 0},             // Tab
    {16, 0x51, 0x10, false, KeyRole::kCharacter, u'q'},
    {17, 0x57, 0x11, false, KeyRole::kCharacter, u'w'},
    {18, 0x45, 0x12, false, KeyRole::kCharacter, u'e'},
    {19, 0x52, 0x13, false, KeyRole::kCharacter, u'r'},
    {20, 0x54, 0x14, false, KeyRole::kCharacter, u't'},
    {21, 0x59, 0x15, false, KeyRole::kCharacter, u'y'},
    {22, 0x55, 0x16, false, KeyRole::kCharacter, u'u'},
    {23, 0x49, 0x17, false, KeyRole::kCharacter, u'i'},
    {24, 0x4F, 0x18, false, KeyRole::kCharacter, u'o'},
    {25, 0x50, 0x19, false, KeyRole::kCharacter, u'p'},
    {26, 0xDB, 0x1A, false, KeyRole::kCharacter, u'['},
    {27, 0xDD, 0x1B, false, KeyRole::kCharacter, u']'},
    {28, 0x0D, 0x1C, false, KeyRole::kFixed, 0},             // Enter
    {29, 0xA2, 0x1D, false, KeyRole::kFixed, 0},             // Left Ctrl
    {30, 0x41, 0x1E, false, KeyRole::kCharacter, u'a'},
    {31, 0x53, 0x1F, false, KeyRole::kCharacter, u's'},
    {32, 0x44, 0x20, false, KeyRole::kCharacter, u'd'},
    {33, 0x46, 0x21, false, KeyRole::kCharacter, u'f'},
    {34, 0x47, 0x22, false, KeyRole::kCharacter, u'g'},
    {35, 0x48, 0x23, false, KeyRole::kCharacter, u'h'},
    {36, 0x4A, 0x24, false, KeyRole::kCharacter, u'j'},
    {37, 0x4B, 0x25, false, KeyRole::kCharacter, u'k'},
    {38, 0x4C, 0x26, false, KeyRole::kCharacter, u'l'},
    {39, 0xBA, 0x27, false, KeyRole::kCharacter, u';'},
    {40, 0xDE, 0x28, false, KeyRole::kCharacter, u'\''},
    {41, 0xC0, 0x29, false, KeyRole::kCharacter, u'`'},
    {42, 0xA0, 0x2A, false, KeyRole::kFixed, 0},             // Left Shift
    {43, 0xDC, 0x2B, false, KeyRole::kCharacter, u'\\'},
    {44, 0x5A, 0x2C, false, KeyRole::kCharacter, u'z'},
    {45, 0x58, 0x2D, false, KeyRole::kCharacter, u'x'},
    {46, 0x43, 0x2E, false, KeyRole::kCharacter, u'c'},
    {47, 0x56, 0x2F, false, KeyRole::kCharacter, u'v'},
    {48, 0x42, 0x30, false, KeyRole::kCharacter, u'b'},
    {49, 0x4E, 0x31, false, KeyRole::kCharacter, u'n'},
    {50, 0x4D, 0x32, false, KeyRole::kCharacter, u'm'},
    {51, 0xBC, 0x33, false, KeyRole::kCharacter, u','},
    {52, 0xBE, 0x34, false, KeyRole::kCharacter, u'.'},
    {53, 0xBF, 0x35, false, KeyRole::kCharacter, u'/'},
    {54, 0xA1, 0x36, false, KeyRole::kFixed, 0},             // Right Shift
    {55, 0x6A, 0x37, false, KeyRole::kFixed, u'*'},          // keypad *
    {56, 0xA4, 0x38, false, KeyRole::kFixed, 0},             // Left Alt
    {57, 0x20, 0x39, false, KeyRole::kFixed, u' '},          // Space
    {58, 0x14, 0x3A, false, KeyRole::kFixed, 0},             // Caps Lock
    {59, 0x70, 0x3B, false, KeyRole::kFixed, 0},             // F1..F10
    {60, 0x71, 0x3C, false, KeyRole::kFixed, 0},
    {61, 0x72, 0x3D, false, KeyRole::kFixed, 0},
    {62, 0x73, 0x3E, false, KeyRole::kFixed, 0},
    {63, 0x74, 0x3F, false, KeyRole::kFixed, 0},
    {64, 0x75, 0x40, false, KeyRole::kFixed, 0},
    {65, 0x76, 0x41, false, KeyRole::kFixed, 0},
    {66, 0x77, 0x42, false, KeyRole::kFixed, 0},
    {67, 0x78, 0x43, false, KeyRole::kFixed, 0},
    {68, 0x79, 0x44, false, KeyRole::kFixed, 0},
    {69, 0x90, 0x45, true, KeyRole::kFixed, 0},              // Num Lock reports as extended
    {70, 0x91, 0x46, false, KeyRole::kFixed, 0},             // Scroll Lock
    // The keypad always reports its digit keys, whatever the Num Lock state: the keyboard's
    // codes for them are positions.
    {71, 0x67, 0x47, false, KeyRole::kFixed, 0},             // keypad 7
    {72, 0x68, 0x48, false, KeyRole::kFixed, 0},
    {73, 0x69, 0x49, false, KeyRole::kFixed, 0},
    {74, 0x6D, 0x4A, false, KeyRole::kFixed, u'-'},          // keypad -
    {75, 0x64, 0x4B, false, KeyRole::kFixed, 0},             // keypad 4
    {76, 0x65, 0x4C, false, KeyRole::kFixed, 0},
    {77, 0x66, 0x4D, false, KeyRole::kFixed, 0},
    {78, 0x6B, 0x4E, false, KeyRole::kFixed, u'+'},          // keypad +
    {79, 0x61, 0x4F, false, KeyRole::kFixed, 0},             // keypad 1
    {80, 0x62, 0x50, false, KeyRole::kFixed, 0},
    {81, 0x63, 0x51, false, KeyRole::kFixed, 0},
    {82, 0x60, 0x52, false, KeyRole::kFixed, 0},             // keypad 0
    {83, 0x6E, 0x53, false, KeyRole::kFixed, 0},             // keypad .
    {86, 0xE2, 0x56, false, KeyRole::kFixed, u'\\'},         // the 102nd key
    {87, 0x7A, 0x57, false, KeyRole::kFixed, 0},             // F11
    {88, 0x7B, 0x58, false, KeyRole::kFixed, 0},             // F12
    {93, 0xF2, 0x70, false, KeyRole::kFixed, 0},             // Katakana/Hiragana
    {96, 0x0D, 0x1C, true, KeyRole::kFixed, 0},              // keypad Enter
    {97, 0xA3, 0x1D, true, KeyRole::kFixed, 0},              // Right Ctrl
    {98, 0x6F, 0x35, true, KeyRole::kFixed, u'/'},           // keypad /
    {99, 0x2C, 0x37, true, KeyRole::kFixed, 0},              // Print Screen
    {100, 0xA5, 0x38, true, KeyRole::kFixed, 0},             // Right Alt
    {102, 0x24, 0x47, true, KeyRole::kFixed, 0},             // Home
    {103, 0x26, 0x48, true, KeyRole::kFixed, 0},             // Up
    {104, 0x21, 0x49, true, KeyRole::kFixed, 0},             // Page Up
    {105, 0x25, 0x4B, true, KeyRole::kFixed, 0},             // Left
    {106, 0x27, 0x4D, true, KeyRole::kFixed, 0},             // Right
    {107, 0x23, 0x4F, true, KeyRole::kFixed, 0},             // End
    {108, 0x28, 0x50, true, KeyRole::kFixed, 0},             // Down
    {109, 0x22, 0x51, true, KeyRole::kFixed, 0},             // Page Down
    {110, 0x2D, 0x52, true, KeyRole::kFixed, 0},             // Insert
    {111, 0x2E, 0x53, true, KeyRole::kFixed, 0},             // Delete
    {113, 0xAD, 0x20, true, KeyRole::kFixed, 0},             // volume mute
    {114, 0xAE, 0x2E, true, KeyRole::kFixed, 0},             // volume down
    {115, 0xAF, 0x30, true, KeyRole::kFixed, 0},             // volume up
    {119, 0x13, 0x45, false, KeyRole::kFixed, 0},            // Pause
    {121, 0x6C, 0x7E, false, KeyRole::kFixed, 0},            // keypad separator
    {125, 0x5B, 0x5B, true, KeyRole::kFixed, 0},             // Left Windows
    {126, 0x5C, 0x5C, true, KeyRole::kFixed, 0},             // Right Windows
    {127, 0x5D, 0x5D, true, KeyRole::kFixed, 0},             // Application
    {128, 0xA9, 0x68, true, KeyRole::kFixed, 0},             // browser stop
    {140, 0xB7, 0x21, true, KeyRole::kFixed, 0},             // launch application 2
    {142, 0x5F, 0x5F, true, KeyRole::kFixed, 0},             // sleep
    {155, 0xB4, 0x6C, true, KeyRole::kFixed, 0},             // mail
    {156, 0xAB, 0x66, true, KeyRole::kFixed, 0},             // browser favourites
    {157, 0xB6, 0x6B, true, KeyRole::kFixed, 0},             // launch application 1
    {158, 0xA6, 0x6A, true, KeyRole::kFixed, 0},             // browser back
    {159, 0xA7, 0x69, true, KeyRole::kFixed, 0},             // browser forward
    {163, 0xB0, 0x19, true, KeyRole::kFixed, 0},             // next track
    {164, 0xB3, 0x22, true, KeyRole::kFixed, 0},             // play/pause
    {165, 0xB1, 0x10, true, KeyRole::kFixed, 0},             // previous track
    {166, 0xB2, 0x24, true, KeyRole::kFixed, 0},             // stop
    {171, 0xB5, 0x6D, true, KeyRole::kFixed, 0},             // media select
    {172, 0xAC, 0x32, true, KeyRole::kFixed, 0},             // browser home
    {173, 0xA8, 0x67, true, KeyRole::kFixed, 0},             // browser refresh
    {217, 0xAA, 0x65, true, KeyRole::kFixed, 0},             // browser search
    {226, 0xB5, 0x6D, true, KeyRole::kFixed, 0},             // media select, second code
    {0x16C, 0xAB, 0x66, true, KeyRole::kFixed, 0},           // favourites, second code
};
// clang-format on

// The key of a Linux key code, or null for keys the tables have no place for.
const LinuxKey* FindLinuxKey(uint32_t linuxCode);

// The scan code the layout interface uses for a key: with the extended prefix when it has one.
constexpr uint32_t LayoutScanCode(const LinuxKey& key) {
    return key.scanCode | (key.extended ? kExtendedScanPrefix : 0);
}

}  // namespace orvel
