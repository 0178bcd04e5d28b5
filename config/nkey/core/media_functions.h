#pragma once
// The eighteen media functions a key can be given, in menu order. A programmable key stores
// the media identifier and the device code; an ordinary key's keyMap byte is the device code
// itself.

#include <array>
#include <cstdint>

#include "skin/string_ids.h"

namespace orvel::nkey {

struct MediaFunction {
    int command;         // menu command
    int stringId;        // name: menu text, button caption
    uint8_t mediaId;     // identifier kept in a programmable key's functionKind
    uint8_t deviceCode;  // what the keyboard gets
};

inline constexpr int kMediaCommandFirst = 1001;
// Commands the media pages accept; one in this range but not in the table means row 0.
inline constexpr int kMediaCommandRangeFirst = 1000;
inline constexpr int kMediaCommandRangeLast = 1020;

inline constexpr std::array<MediaFunction, str::kMediaCount> mediaFunctions = {{
    {1001, 1003, 0xA4, 0x7C}, {1002, 1004, 0xA7, 0x72}, {1003, 1005, 0xA5, 0x70},
    {1004, 1006, 0xA6, 0x73}, {1005, 1007, 0xA8, 0x71}, {1006, 1008, 0xAB, 0x69},
    {1007, 1009, 0xAA, 0x68}, {1008, 1010, 0xA9, 0x6A}, {1009, 1011, 0x21, 0x6C},
    {1010, 1012, 0x25, 0x7F}, {1011, 1013, 0x24, 0x77}, {1012, 1014, 0x36, 0x75},
    {1013, 1015, 0x35, 0x76}, {1014, 1016, 0x26, 0x79}, {1015, 1017, 0x20, 0x6B},
    {1016, 1018, 0x28, 0x7D}, {1017, 1019, 0x29, 0x7E}, {1018, 1020, 0x27, 0x6F},
}};

// keyMap bytes from here to kMediaCodeLast belong to the media page, named or not.
inline constexpr uint8_t kMediaCodeFirst = 0x68;
inline constexpr uint8_t kMediaCodeLast = 0x7F;

constexpr bool InMediaCodeRange(uint8_t code) {
    return code >= kMediaCodeFirst && code <= kMediaCodeLast;
}

// The row of a device code, null for a code no function has.
const MediaFunction* FindMediaByDeviceCode(uint8_t code);
// The row a menu command chooses; null for a command outside the page's range.
const MediaFunction* FindMediaByCommand(int command);

}  // namespace orvel::nkey
