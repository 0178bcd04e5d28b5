// SPDX-License-Identifier: MIT
#include "tools/orvel/key_names.h"

#include <array>
#include <set>

#include "settings/key_tables.h"
#include "settings/language_strings.h"
#include "settings/record_defaults.h"

namespace orvel::tool {
namespace {

// In the order of the media page's menu, named as the English language module names them.
constexpr std::array<MediaFunction, kMediaFunctionCount> kMedia = {{
    {0xA4, 0x7C, "Play/Pause"},
    {0xA7, 0x72, "Stop"},
    {0xA5, 0x70, "Previous Track"},
    {0xA6, 0x73, "Next Track"},
    {0xA8, 0x71, "Mute"},
    {0xAB, 0x69, "Volume Up"},
    {0xAA, 0x68, "Volume Down"},
    {0xA9, 0x6A, "Media Player"},
    {0x21, 0x6C, "Search"},
    {0x25, 0x7F, "Web Forward"},
    {0x24, 0x77, "Web Back"},
    {0x36, 0x75, "Calculator"},
    {0x35, 0x76, "File Manager"},
    {0x26, 0x79, "Web Stop"},
    {0x20, 0x6B, "Email"},
    {0x28, 0x7D, "Web Home"},
    {0x29, 0x7E, "Favorites"},
    {0x27, 0x6F, "Web Refresh"},
}};

struct NamedCode {
    uint8_t code;
    const char* name;
};

// What the key tables do not name, or name in a way a file format cannot use: the characters
// of the US layout, each modifier with its side (the tables drop it, and a name must give one
// code back), the extra key of 102-key keyboards apart from the backslash key, and the codes
// the programs name through language strings.
constexpr NamedCode kOwnNames[] = {
    {0x2D, "-"},         {0x2E, "="},          {0x2F, "["},           {0x30, "]"},
    {0x31, "\\"},        {0x33, ";"},          {0x34, "'"},           {0x35, "`"},
    {0x36, ","},         {0x37, "."},          {0x38, "/"},           {0x64, "Non-US \\"},
    {0xDC, "Fn"},        {0xE0, "Left Ctrl"},  {0xE1, "Left Shift"},  {0xE2, "Left Alt"},
    {0xE3, "Left Win"},  {0xE4, "Right Ctrl"}, {0xE5, "Right Shift"}, {0xE6, "Right Alt"},
    {0xE7, "Right Win"}, {0xF1, "Special 1"},  {0xF2, "Special 2"},   {0xF3, "Special 3"},
    {0xF4, "Special 5"}, {0xF5, "Special 4"},  {0xF8, "Special 6"},   {0xF9, "Special 7"},
};

// Names the tables gave in earlier releases, still read so that files written then keep
// their meaning.
constexpr NamedCode kEarlierNames[] = {
    {0x65, "APP"},
};

// A layout that knows no key: the key tables then give only the names that do not depend on
// the user's layout (function, editing, keypad, mouse and system keys).
class NoLayout final : public KeyboardLayout {
  public:
    uint32_t ScanCodeOf(uint32_t) const override { return 0; }
    uint32_t VirtualKeyOf(uint32_t) const override { return 0; }
    std::u16string TypedText(uint32_t) const override { return {}; }
};

// The key tables' name of a code where it does not depend on the layout or the language.
std::string FixedTableName(uint8_t code) {
    std::u16string name = KeyCodeName(code, NoLayout(), NoLanguageStrings());
    return {name.begin(), name.end()};  // the tables' fixed names are ASCII
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// All 256 names, built once; empty where a code has none.
const std::array<std::string, 256>& NameTable() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        std::set<std::string> used;  // in lower case: names are read without regard to case
        auto give = [&](int code, const std::string& name) {
            std::string folded = name;
            for (char& ch : folded) ch = Lower(ch);
            if (t[code].empty() && !name.empty() && used.insert(folded).second) t[code] = name;
        };
        for (int c = 0x04; c <= 0x1D; ++c) give(c, std::string(1, char('A' + c - 0x04)));
        for (int c = 0x1E; c <= 0x26; ++c) give(c, std::string(1, char('1' + c - 0x1E)));
        give(0x27, "0");
        for (const auto& n : kOwnNames) give(n.code, n.name);
        for (const auto& m : kMedia) give(m.deviceCode, m.name);
        for (int i = 0; i < 12; ++i) give(0xD0 + i, "Device F" + std::to_string(i + 1));
        // The rest from the key tables; a name already taken (the tables call a second code
        // "]" and another "Caps Lock") leaves that code to be written as a number.
        for (int c = 0; c < 256; ++c) give(c, FixedTableName(uint8_t(c)));
        return t;
    }();
    return table;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::optional<std::string> KeyCodeJsonName(uint8_t code) {
    const std::string& name = NameTable()[code];
    if (name.empty()) return std::nullopt;
    return name;
}

std::optional<uint8_t> KeyCodeFromJsonName(std::string_view name) {
    const auto& table = NameTable();
    for (int c = 0; c < 256; ++c) {
        if (!table[c].empty() && SameNameIgnoringCase(table[c], name)) return uint8_t(c);
    }
    for (const NamedCode& old : kEarlierNames)
        if (SameNameIgnoringCase(old.name, name)) return old.code;
    return std::nullopt;
}

std::string KeyCaption(uint8_t code) {
    // Device codes of the function-key row and the media codes have no caption of their own.
    if ((code >= 0xD0 && code <= 0xDB) || (code >= 0x66 && code <= 0x81)) return {};
    // The programs' caption where the tables give one without the layout (modifiers without
    // their side), else the US character or the English name.
    std::string name = FixedTableName(code);
    return name.empty() ? NameTable()[code] : name;
}

std::string PositionName(int position) {
    uint8_t code = factoryKeyMap[std::size_t(position)];
    if (code >= 0xD0 && code <= 0xDB) return "F" + std::to_string(code - 0xD0 + 1);
    return NameTable()[code];
}

std::optional<int> PositionFromName(std::string_view name) {
    for (int p = 0; p < kOrdinaryKeyCount; ++p) {
        if (SameNameIgnoringCase(PositionName(p), name)) return p;
    }
    return std::nullopt;
}

const MediaFunction* MediaByIdentifier(uint8_t identifier) {
    for (const auto& m : kMedia) {
        if (m.identifier == identifier) return &m;
    }
    return nullptr;
}

const MediaFunction* MediaByName(std::string_view name) {
    for (const auto& m : kMedia) {
        if (SameNameIgnoringCase(m.name, name)) return &m;
    }
    return nullptr;
}

}  // namespace orvel::tool
