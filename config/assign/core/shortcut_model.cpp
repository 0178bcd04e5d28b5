// SPDX-License-Identifier: MIT
#include "config/assign/core/shortcut_model.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "config/assign/core/single_key_model.h"

namespace orvel {

uint16_t SpecialComboCode(int command) {
    for (const SpecialComboKey& row : specialComboKeys)
        if (row.command == command) return row.code;
    if (command >= kSpecialCommandFirst && command <= kSpecialCommandLast)
        return specialComboKeys[0].code;
    return 0;
}

std::u16string CombinationName(const KeyEntry& entry, const KeyboardLayout& layout,
                               const LanguageStrings& strings) {
    const int last = std::min<int>(entry.lastKeyIndex, kComboSlotCount - 1);
    std::u16string text;
    for (int i = 0; i <= last; ++i) {
        if (i > 0) text += u'+';
        text += KeyCodeName(entry.keyCode(i) & 0xFF, layout, strings);
    }
    return text;
}

bool ShortcutModel::OnKeyCaptured(uint64_t virtualKey, int64_t flags,
                                  const KeyboardLayout& layout) {
    if (captureCount_ == kComboSlotCount) return false;
    std::optional<uint8_t> code = CapturedKeyCode(virtualKey, flags, layout);
    if (!code) return false;
    return AddComboCode(*code, layout);
}

bool ShortcutModel::ChooseSpecial(int command, const KeyboardLayout& layout) {
    uint16_t code = SpecialComboCode(command);
    if (code == 0) return false;
    dropDownCaption_ = KeyCodeName(code, layout, strings_);
    AddComboCode(code, layout);
    return true;
}

bool ShortcutModel::AddComboCode(uint16_t code, const KeyboardLayout& layout) {
    if (captureCount_ >= kComboSlotCount) return false;
    // Slots hold one byte; compare what would be stored, so 0x1E and 0x11E are one key.
    code &= 0xFF;
    for (int i = 0; i < captureCount_; ++i)
        if (entry_.keyCode(i) == code) return false;
    if (captureCount_ == 0)
        for (int i = 1; i < kComboSlotCount; ++i) entry_.setKeyCode(i, 0);
    entry_.setKeyCode(captureCount_, code);
    entry_.lastKeyIndex = uint16_t(captureCount_);
    BuildCombinationName(layout);
    ++captureCount_;
    return true;
}

void ShortcutModel::Clear(const KeyboardLayout& layout) {
    for (int i = 0; i < kComboSlotCount; ++i) entry_.setKeyCode(i, 0);
    captureCount_ = 0;
    entry_.lastKeyIndex = 0;
    BuildCombinationName(layout);
}

void ShortcutModel::ShowPage(const KeyboardLayout& layout) {
    if (entry_.functionGroup == kGroupCombination) {
        // Only four slots exist, whatever an imported entry claims; the entry is made to
        // say what it holds, so the keyboard is not told of keys beyond the fourth.
        if (entry_.lastKeyIndex >= kComboSlotCount) entry_.lastKeyIndex = kComboSlotCount - 1;
        // The keyboard is sent every slot: a key put back to its factory combination by a
        // macro sync holds two keys with lastKeyIndex 0, and is shown with both.
        for (int i = kComboSlotCount - 1; i > entry_.lastKeyIndex; --i) {
            if ((entry_.keyCode(i) & 0xFF) != 0) {
                entry_.lastKeyIndex = uint16_t(i);
                break;
            }
        }
        BuildCombinationName(layout);
    } else {
        std::memset(&entry_, 0, sizeof entry_);
        entry_.functionKind = kKindKeys;
        entry_.functionGroup = kGroupCombination;
        text_.clear();
    }
    dropDownCaption_.clear();
}

void ShortcutModel::ResetCombination() {
    captureCount_ = 0;
    for (int i = 0; i < kComboSlotCount; ++i) entry_.setKeyCode(i, 0);
    text_.clear();
}

void ShortcutModel::BuildCombinationName(const KeyboardLayout& layout) {
    text_ = CombinationName(entry_, layout, strings_);
    entry_.displayName.assign(text_);
}

}  // namespace orvel
