// SPDX-License-Identifier: MIT
#pragma once
// The eighteen media and system functions a key can be given, in menu order, and the rules of
// the two media pages: a programmable key's entry names its function by the media identifier
// (functionKind) and sends the device code (keyCode1); an ordinary key's keyMap byte holds
// the device code itself.

#include <array>
#include <cstdint>
#include <optional>

#include "settings/language_strings.h"
#include "settings/settings_record.h"

namespace orvel {

struct MediaFunction {
    int command;         // menu command
    int nameString;      // menu text, button caption and displayName
    uint8_t mediaId;     // functionKind of a programmable key
    uint8_t deviceCode;  // what the keyboard is sent
};

inline constexpr int kMediaFirstCommand = 1001;
// The command range the pages answer; a command in it that names no row acts as the first.
inline constexpr int kMediaCommandRangeFirst = 1000;
inline constexpr int kMediaCommandRangeLast = 1020;

inline constexpr std::array<MediaFunction, 18> mediaFunctions = {{
    {1001, 1003, 0xA4, 0x7C},
    {1002, 1004, 0xA7, 0x72},
    {1003, 1005, 0xA5, 0x70},
    {1004, 1006, 0xA6, 0x73},
    {1005, 1007, 0xA8, 0x71},
    {1006, 1008, 0xAB, 0x69},
    {1007, 1009, 0xAA, 0x68},
    {1008, 1010, 0xA9, 0x6A},
    {1009, 1011, 0x21, 0x6C},
    {1010, 1012, 0x25, 0x7F},
    {1011, 1013, 0x24, 0x77},
    {1012, 1014, 0x36, 0x75},
    {1013, 1015, 0x35, 0x76},
    {1014, 1016, 0x26, 0x79},
    {1015, 1017, 0x20, 0x6B},
    {1016, 1018, 0x28, 0x7D},
    {1017, 1019, 0x29, 0x7E},
    {1018, 1020, 0x27, 0x6F},
}};

// The function a page starts with when it takes over a key without one.
inline constexpr const MediaFunction& kDefaultMediaFunction = mediaFunctions[0];

std::optional<int> MediaRowByMediaId(uint8_t mediaId);
std::optional<int> MediaRowByDeviceCode(uint8_t deviceCode);
// Row of a menu command: the table's row, the first row for any other command in the page's
// range, nothing outside it.
std::optional<int> MediaRowForCommand(int command);

// Programmable key. ShowPage: an entry of another group becomes the default function (the
// whole entry zeroed first); a media entry stays as it is. Returns the row whose name the
// button shows: an unknown identifier shows the first row and is kept.
int ShowMediaPage(KeyEntry& entry, const LanguageStrings& strings);
// Writes the row's function; functionGroup was set by ShowMediaPage.
void SetMediaFunction(KeyEntry& entry, int row, const LanguageStrings& strings);

// Ordinary key. ShowPage: a code outside the table becomes the first row's code. Returns the
// row shown.
int ShowNormalMediaPage(uint8_t& workingCode);
void SetNormalMediaFunction(uint8_t& workingCode, int row);

}  // namespace orvel
