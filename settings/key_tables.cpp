// SPDX-License-Identifier: MIT
#include "settings/key_tables.h"

#include <string_view>

namespace orvel {

// Lookups scan in order and take the first match, so the order is part of the meaning: the
// virtual keys 0xF2..0xF5 appear twice, found first by virtual key in rows 126..129 and by key
// code in rows 131..134.
// clang-format off
constinit const std::array<KeyCodeRow, kKeyCodeRowCount> keyCodeTable = {{
    // Letters A..Z.
    {0x41, 0x04, 0x1E}, {0x42, 0x05, 0x30}, {0x43, 0x06, 0x2E}, {0x44, 0x07, 0x20},
    {0x45, 0x08, 0x12}, {0x46, 0x09, 0x21}, {0x47, 0x0A, 0x22}, {0x48, 0x0B, 0x23},
    {0x49, 0x0C, 0x17}, {0x4A, 0x0D, 0x24}, {0x4B, 0x0E, 0x25}, {0x4C, 0x0F, 0x26},
    {0x4D, 0x10, 0x32}, {0x4E, 0x11, 0x31}, {0x4F, 0x12, 0x18}, {0x50, 0x13, 0x19},
    {0x51, 0x14, 0x10}, {0x52, 0x15, 0x13}, {0x53, 0x16, 0x1F}, {0x54, 0x17, 0x14},
    {0x55, 0x18, 0x16}, {0x56, 0x19, 0x2F}, {0x57, 0x1A, 0x11}, {0x58, 0x1B, 0x2D},
    {0x59, 0x1C, 0x15}, {0x5A, 0x1D, 0x2C},
    // Digits 1..9, 0.
    {0x31, 0x1E, 0x02}, {0x32, 0x1F, 0x03}, {0x33, 0x20, 0x04}, {0x34, 0x21, 0x05},
    {0x35, 0x22, 0x06}, {0x36, 0x23, 0x07}, {0x37, 0x24, 0x08}, {0x38, 0x25, 0x09},
    {0x39, 0x26, 0x0A}, {0x30, 0x27, 0x0B},
    // Enter, Esc, Backspace, Tab, Space.
    {0x0D, 0x28, 0x1C}, {0x1B, 0x29, 0x01}, {0x08, 0x2A, 0x0E}, {0x09, 0x2B, 0x0F},
    {0x20, 0x2C, 0x39},
    // - = [ ] \ ; ' ` , . /
    {0xBD, 0x2D, 0x0C}, {0xBB, 0x2E, 0x0D}, {0xDB, 0x2F, 0x1A}, {0xDD, 0x30, 0x1B},
    {0xDC, 0x31, 0x2B}, {0xBA, 0x33, 0x27}, {0xDE, 0x34, 0x28}, {0xC0, 0x35, 0x29},
    {0xBC, 0x36, 0x33}, {0xBE, 0x37, 0x34}, {0xBF, 0x38, 0x35},
    // Caps Lock.
    {0x14, 0x39, 0x3A},
    // F1..F12.
    {0x70, 0x3A, 0x3B}, {0x71, 0x3B, 0x3C}, {0x72, 0x3C, 0x3D}, {0x73, 0x3D, 0x3E},
    {0x74, 0x3E, 0x3F}, {0x75, 0x3F, 0x40}, {0x76, 0x40, 0x41}, {0x77, 0x41, 0x42},
    {0x78, 0x42, 0x43}, {0x79, 0x43, 0x44}, {0x7A, 0x44, 0x57}, {0x7B, 0x45, 0x58},
    // Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End, Page Down,
    // Right, Left, Down, Up.
    {0x2C, 0x46, 0}, {0x91, 0x47, 0}, {0x13, 0x48, 0}, {0x2D, 0x49, 0}, {0x24, 0x4A, 0},
    {0x21, 0x4B, 0}, {0x2E, 0x4C, 0}, {0x23, 0x4D, 0}, {0x22, 0x4E, 0}, {0x27, 0x4F, 0},
    {0x25, 0x50, 0}, {0x28, 0x51, 0}, {0x26, 0x52, 0},
    // Num Lock, keypad / * - +, keypad separator (keypad Enter), keypad 1..5, 7, 6, 8, 9, 0, .
    {0x90, 0x53, 0}, {0x6F, 0x54, 0}, {0x6A, 0x55, 0}, {0x6D, 0x56, 0}, {0x6B, 0x57, 0},
    {0x6C, 0x58, 0}, {0x61, 0x59, 0}, {0x62, 0x5A, 0}, {0x63, 0x5B, 0}, {0x64, 0x5C, 0},
    {0x65, 0x5D, 0}, {0x67, 0x5F, 0}, {0x66, 0x5E, 0}, {0x68, 0x60, 0}, {0x69, 0x61, 0},
    {0x60, 0x62, 0}, {0x6E, 0x63, 0},
    // The extra key of 102-key keyboards, Application.
    {0xE2, 0x64, 0}, {0x5D, 0x65, 0},
    // Left Ctrl, Shift, Alt, Windows; Right Ctrl, Shift, Alt, Windows.
    {0xA2, 0xE0, 0}, {0xA0, 0xE1, 0}, {0xA4, 0xE2, 0}, {0x5B, 0xE3, 0},
    {0xA3, 0xE4, 0}, {0xA1, 0xE5, 0}, {0xA5, 0xE6, 0}, {0x5C, 0xE7, 0},
    {0x801, 0xAC, 0},
    // Browser, volume, media and launch keys.
    {0xA6, 0x70, 0}, {0xA7, 0x71, 0}, {0xA8, 0x72, 0}, {0xA9, 0x73, 0}, {0xAA, 0x74, 0},
    {0xAB, 0x75, 0}, {0xAC, 0x76, 0}, {0xAD, 0x77, 0}, {0xAE, 0x78, 0}, {0xAF, 0x79, 0},
    {0xB0, 0x7A, 0}, {0xB1, 0x7B, 0}, {0xB2, 0x7C, 0}, {0xB3, 0x7D, 0}, {0xB4, 0x7E, 0},
    {0xB5, 0x7F, 0}, {0xB6, 0x80, 0}, {0xB7, 0x81, 0},
    // Japanese and system keys, then the combination page's special codes.
    {0xF0, 0xE8, 0}, {0xE9, 0xE9, 0}, {0xF2, 0x88, 0}, {0xF3, 0xEB, 0}, {0xF4, 0xEC, 0},
    {0xF5, 0xED, 0}, {0xF1, 0xF1, 0}, {0xF2, 0xF2, 0}, {0xF3, 0xF3, 0}, {0xF4, 0xF4, 0},
    {0xF5, 0xF5, 0},
}};
// clang-format on

namespace {

const KeyCodeRow* FirstRowWithVirtualKey(uint32_t virtualKey) {
    for (const KeyCodeRow& row : keyCodeTable)
        if (row.virtualKey == virtualKey) return &row;
    return nullptr;
}

const KeyCodeRow* FirstRowWithKeyCode(uint32_t keyCode) {
    for (const KeyCodeRow& row : keyCodeTable)
        if (row.keyCode == keyCode) return &row;
    return nullptr;
}

const KeyCodeRow* FirstRowWithScanCode(uint32_t scanCode) {
    for (const KeyCodeRow& row : keyCodeTable)
        if (row.scanCode == scanCode) return &row;
    return nullptr;
}

struct NamedKey {
    uint32_t code;
    std::u16string_view name;
};

// clang-format off
constexpr NamedKey kVirtualKeyNames[] = {
    {0x08, u"Backspace"},   {0x09, u"Tab"},          {0x0C, u"Clr"},
    {0x0D, u"Enter"},       {0x10, u"Shift"},        {0x11, u"Ctrl"},
    {0x12, u"Alt"},         {0x13, u"Pause"},        {0x14, u"Caps Lock"},
    {0x1B, u"Esc"},         {0x20, u"Space"},        {0x21, u"Page Up"},
    {0x22, u"Page Down"},   {0x23, u"End"},          {0x24, u"Home"},
    {0x25, u"Left Arrow"},  {0x26, u"Up Arrow"},     {0x27, u"Right Arrow"},
    {0x28, u"Down Arrow"},  {0x29, u"Select"},       {0x2A, u"Print Screen"},
    {0x2B, u"Exe"},         {0x2C, u"Print Screen"}, {0x2D, u"Insert"},
    {0x2E, u"Delete"},      {0x2F, u"Help"},         {0x5B, u"Left Windows Button"},
    {0x5C, u"Right Windows Button"},                 {0x5D, u"Menu"},
    {0x60, u"Num0"},        {0x61, u"Num1"},         {0x62, u"Num2"},
    {0x63, u"Num3"},        {0x64, u"Num4"},         {0x65, u"Num5"},
    {0x66, u"Num6"},        {0x67, u"Num7"},         {0x68, u"Num8"},
    {0x69, u"Num9"},        {0x6A, u"Num*"},         {0x6B, u"Num+"},
    {0x6C, u"NumRet"},      {0x6D, u"Num-"},         {0x6E, u"Num."},
    {0x6F, u"Num/"},        {0x70, u"F1"},           {0x71, u"F2"},
    {0x72, u"F3"},          {0x73, u"F4"},           {0x74, u"F5"},
    {0x75, u"F6"},          {0x76, u"F7"},           {0x77, u"F8"},
    {0x78, u"F9"},          {0x79, u"F10"},          {0x7A, u"F11"},
    {0x7B, u"F12"},         {0x90, u"Num Lock"},     {0x91, u"Scroll Lock"},
    {0xA0, u"Left Shift"},  {0xA1, u"Right Shift"},  {0xA2, u"Left Ctrl"},
    {0xA3, u"Right Ctrl"},  {0xA4, u"Left Alt"},     {0xA5, u"Right Alt"},
    {0xF0, u"Caps Lock"},   {0xF1, u"E9"},           {0xF2, u"Kana/Roma"},
    {0xF3, u"Full/Half Width"},                      {0xF4, u"EC"},
    {0xF5, u"Full/HalfWidth"},
};

constexpr NamedKey kKeyCodeNames[] = {
    {0x3A, u"F1"},          {0x3B, u"F2"},           {0x3C, u"F3"},
    {0x3D, u"F4"},          {0x3E, u"F5"},           {0x3F, u"F6"},
    {0x40, u"F7"},          {0x41, u"F8"},           {0x42, u"F9"},
    {0x43, u"F10"},         {0x44, u"F11"},          {0x45, u"F12"},
    {0x46, u"Print Screen"},{0x47, u"Scroll Lock"},  {0x48, u"Break"},
    {0x49, u"Insert"},      {0x4A, u"Home"},         {0x4B, u"Page Up"},
    {0x4C, u"Delete"},      {0x4D, u"End"},          {0x4E, u"Page Down"},
    {0x4F, u"Right Arrow"}, {0x50, u"Left Arrow"},   {0x51, u"Down Arrow"},
    {0x52, u"Up Arrow"},    {0x53, u"Num Lock"},     {0x54, u"Num_/"},
    {0x55, u"Num_*"},       {0x56, u"Num_-"},        {0x57, u"Num_+"},
    {0x58, u"Num_Enter"},   {0x59, u"Num_1"},        {0x5A, u"Num_2"},
    {0x5B, u"Num_3"},       {0x5C, u"Num_4"},        {0x5D, u"Num_5"},
    {0x5E, u"Num_6"},       {0x5F, u"Num_7"},        {0x60, u"Num_8"},
    {0x61, u"Num_9"},       {0x62, u"Num_0"},        {0x63, u"Num_."},
    {0x64, u"\\"},          {0x65, u"Menu"},          {0x82, u"Sleep"},
    {0x88, u"Kana/Roma"},   {0xB7, u"L Button"},     {0xB8, u"R Button"},
    {0xB9, u"M Button"},    {0xBA, u"Button 5"},     {0xBB, u"Button 4"},
    {0xC0, u"Scroll Up"},   {0xC1, u"Scroll Down"},  {0xDD, u"]"},
};
// clang-format on

// Codes whose names are language strings, so that they follow the user's language.
struct StringKey {
    uint32_t code;
    int stringId;
};

constexpr StringKey kKeyCodeStrings[] = {
    {0xDC, 1118}, {0xF1, 1043}, {0xF2, 1044}, {0xF3, 1045},
    {0xF4, 1047}, {0xF5, 1046}, {0xF8, 1048}, {0xF9, 1049},
};

// The modifiers are named as the user's language names them on its keycaps ("Strg" in
// German), without their side; a language module that lacks these texts keeps the English.
struct ModifierKey {
    uint32_t code;
    int stringId;
    std::u16string_view english;
};

constexpr ModifierKey kModifierNames[] = {
    {0xE0, 1402, u"Ctrl"}, {0xE1, 1403, u"Shift"}, {0xE2, 1404, u"Alt"}, {0xE3, 1405, u"Win"},
    {0xE4, 1402, u"Ctrl"}, {0xE5, 1403, u"Shift"}, {0xE6, 1404, u"Alt"}, {0xE7, 1405, u"Win"},
};

template <std::size_t N>
const std::u16string_view* FindName(const NamedKey (&names)[N], uint32_t code) {
    for (const NamedKey& entry : names)
        if (entry.code == code) return &entry.name;
    return nullptr;
}

bool IsNamedThroughLayout(uint32_t keyCode) {
    return (keyCode >= 0x04 && keyCode <= 0x39) || (keyCode >= 0xE8 && keyCode <= 0xEF);
}

}  // namespace

bool IsLayoutKeyCode(uint32_t keyCode) {
    return (keyCode >= 0x04 && keyCode <= 0x45) || (keyCode >= 0xE8 && keyCode <= 0xEF);
}

KeyCodeResult VkToKeyCode(uint32_t virtualKey, const KeyboardLayout& layout) {
    const KeyCodeRow* row = FirstRowWithVirtualKey(virtualKey);
    if (!row) return {false, 0};
    uint32_t keyCode = row->keyCode;
    if (IsLayoutKeyCode(keyCode)) {
        // A key the layout cannot place keeps the table's own code: scan code 0 would
        // otherwise match the first row without one (Print Screen).
        uint32_t scanCode = layout.ScanCodeOf(virtualKey);
        if (scanCode != 0) {
            if (const KeyCodeRow* atScan = FirstRowWithScanCode(scanCode))
                keyCode = atScan->keyCode;
        }
    }
    return {true, keyCode};
}

VirtualKeyResult KeyCodeToVk(uint32_t keyCode, const KeyboardLayout& layout) {
    const KeyCodeRow* row = FirstRowWithKeyCode(keyCode);
    if (!row) return {false, 0};
    if (IsLayoutKeyCode(keyCode) && row->scanCode != 0) {
        // Likewise a row without a scan code, or a position the layout leaves empty, keeps
        // the table's virtual key instead of turning into virtual key 0.
        if (uint32_t virtualKey = layout.VirtualKeyOf(row->scanCode)) return {true, virtualKey};
    }
    return {true, row->virtualKey};
}

std::u16string VkName(uint32_t virtualKey, const KeyboardLayout& layout) {
    if (const std::u16string_view* name = FindName(kVirtualKeyNames, virtualKey))
        return std::u16string(*name);
    return layout.TypedText(virtualKey);
}

std::u16string KeyCodeName(uint32_t keyCode, const KeyboardLayout& layout,
                           const LanguageStrings& strings) {
    if (IsNamedThroughLayout(keyCode)) {
        VirtualKeyResult vk = KeyCodeToVk(keyCode, layout);
        return vk.found ? VkName(vk.virtualKey, layout) : std::u16string();
    }
    if (const std::u16string_view* name = FindName(kKeyCodeNames, keyCode))
        return std::u16string(*name);
    for (const ModifierKey& entry : kModifierNames) {
        if (entry.code != keyCode) continue;
        std::u16string name = strings.LoadString(entry.stringId);
        return name.empty() ? std::u16string(entry.english) : name;
    }
    for (const StringKey& entry : kKeyCodeStrings)
        if (entry.code == keyCode) return strings.LoadString(entry.stringId);
    return {};
}

}  // namespace orvel
