// SPDX-License-Identifier: MIT
#pragma once
// Fixed names for key codes, ordinary key positions and media functions in the tool's JSON.
// They are the US layout's names and do not follow the user's layout, so a file reads the
// same on every machine; every name is unique (modifiers carry their side), and a code
// without a name is written as a number. Names that never depend on the layout are the key
// tables' own; the tool adds the US characters, the sides and what the tables leave unnamed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel::tool {

// Name of a key code, or nullopt when it has none.
std::optional<std::string> KeyCodeJsonName(uint8_t code);
// The code of a name, without regard to case.
std::optional<uint8_t> KeyCodeFromJsonName(std::string_view name);

// The caption the programs give a key on a US layout (modifiers without their side; empty
// for codes they do not name). Used for default captions of hand-written entries.
std::string KeyCaption(uint8_t code);

// Name of ordinary key position 0..103 (the key that sends that code from the factory).
std::string PositionName(int position);
std::optional<int> PositionFromName(std::string_view name);

struct MediaFunction {
    uint8_t identifier;  // functionKind of a media key
    uint8_t deviceCode;  // keyCode1, and the keyMap code of a media key
    const char* name;
};
inline constexpr int kMediaFunctionCount = 18;
const MediaFunction* MediaByIdentifier(uint8_t identifier);
const MediaFunction* MediaByName(std::string_view name);

bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace orvel::tool
