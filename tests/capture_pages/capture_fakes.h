// SPDX-License-Identifier: MIT
#pragma once
// What the capture page tests share: a few language strings and the byte view of an entry.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "settings/language_strings.h"
#include "settings/settings_record.h"

namespace orvel::testing {

class MapStrings final : public LanguageStrings {
  public:
    std::u16string LoadString(int id) const override {
        auto it = texts.find(id);
        return it == texts.end() ? std::u16string() : it->second;
    }
    std::map<int, std::u16string> texts = {
        {22, u"Press up to four keys"},
        {23, u"Clear"},
        {24, u"Special keys"},
        {1043, u"E9"},
        {1044, u"Kana"},
        {1045, u"Half"},
        {1046, u"Full"},
        {1047, u"EC"},
        {1048, u"F8 special"},
        {1049, u"F9 special"},
        {1378, u"Space, Enter or a click here, then the keys"},
        {1379, u"Listening: press the keys, then let go"},
    };
};

inline std::vector<uint8_t> Bytes(const KeyEntry& e) {
    const auto* p = reinterpret_cast<const uint8_t*>(&e);
    return {p, p + sizeof e};
}

// An entry whose every byte is set, so that a field left alone is easy to see.
inline KeyEntry FilledEntry(uint8_t fill, uint8_t group) {
    KeyEntry e;
    std::memset(&e, fill, sizeof e);
    e.functionGroup = group;
    e.displayName.assign(u"stored name");
    return e;
}

}  // namespace orvel::testing
