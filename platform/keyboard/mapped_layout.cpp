// SPDX-License-Identifier: MIT
#include "platform/keyboard/mapped_layout.h"

#include <algorithm>
#include <set>

#include "platform/keyboard/locale_case.h"

namespace orvel {

const MappedKey* MappedKeyboardLayout::FindVirtualKey(uint32_t virtualKey) const {
    // Keys come in Linux code order, so of two keys with one virtual key (Enter and keypad
    // Enter) the main one is found first.
    for (const MappedKey& key : keys_)
        if (key.virtualKey == virtualKey) return &key;
    return nullptr;
}

uint32_t MappedKeyboardLayout::ScanCodeOf(uint32_t virtualKey) const {
    const MappedKey* key = FindVirtualKey(virtualKey);
    return key ? key->scanCode & ~kExtendedScanPrefix : 0;
}

uint32_t MappedKeyboardLayout::VirtualKeyOf(uint32_t scanCode) const {
    if (scanCode == 0) return 0;
    for (const MappedKey& key : keys_)
        if (key.scanCode == scanCode) return key.virtualKey;
    return 0;
}

std::u16string MappedKeyboardLayout::TypedText(uint32_t virtualKey) const {
    const MappedKey* key = FindVirtualKey(virtualKey);
    return key ? key->text : std::u16string();
}

uint32_t MappedKeyboardLayout::VirtualKeyOfLinuxKey(uint32_t linuxCode) const {
    for (const MappedKey& key : keys_)
        if (key.linuxCode == linuxCode) return key.virtualKey;
    return 0;
}

namespace {

bool IsPrintable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

char32_t AsciiUpper(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - 32 : c;
}

uint32_t PunctuationKey(char32_t c) {
    switch (c) {
        case U',':
            return 0xBC;
        case U'.':
            return 0xBE;
        case U'-':
            return 0xBD;
        case U'+':
            return 0xBB;
        default:
            return 0;
    }
}

}  // namespace

std::vector<MappedKey> AssignVirtualKeys(const std::vector<TypedKey>& keys) {
    std::vector<MappedKey> out;
    out.reserve(keys.size());
    std::vector<uint32_t> pool;  // the virtual keys of the layout-dependent keys, in key order
    for (const TypedKey& k : keys) {
        char32_t typed = IsPrintable(k.typed) ? k.typed : 0;
        out.push_back({k.key->linuxCode, 0, LayoutScanCode(*k.key),
                       typed ? UpperCaseForUser(CodePointText(typed)) : std::u16string()});
        if (k.key->role == KeyRole::kFixed || k.key->role == KeyRole::kDigit)
            out.back().virtualKey = k.key->virtualKey;
        else
            pool.push_back(k.key->virtualKey);
    }

    std::set<uint32_t> taken;
    auto tryAssign = [&](std::size_t i, uint32_t vk) {
        bool free =
            vk != 0 && !taken.count(vk) && std::find(pool.begin(), pool.end(), vk) != pool.end();
        if (free && out[i].virtualKey == 0) {
            out[i].virtualKey = vk;
            taken.insert(vk);
        }
    };
    auto forCharacterKeys = [&](auto&& choose) {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i].key->role == KeyRole::kCharacter) tryAssign(i, choose(keys[i]));
    };
    forCharacterKeys([](const TypedKey& k) -> uint32_t {
        char32_t c = AsciiUpper(k.typed);
        return (c >= U'A' && c <= U'Z') ? uint32_t(c) : 0;
    });
    forCharacterKeys([](const TypedKey& k) { return PunctuationKey(k.typed); });
    forCharacterKeys([](const TypedKey& k) { return uint32_t(k.key->virtualKey); });
    forCharacterKeys([&](const TypedKey&) {
        for (uint32_t vk : pool)
            if (!taken.count(vk)) return vk;
        return 0u;
    });
    return out;
}

std::unique_ptr<MappedKeyboardLayout> FixedUsLayout() {
    std::vector<TypedKey> keys;
    for (const LinuxKey& key : kLinuxKeys) keys.push_back({&key, key.usText});
    return std::make_unique<MappedKeyboardLayout>(AssignVirtualKeys(keys));
}

}  // namespace orvel
