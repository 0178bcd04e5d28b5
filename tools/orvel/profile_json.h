// SPDX-License-Identifier: MIT
#pragma once
// A profile as JSON a person can read and diff, and back, byte for byte.
//
// The readable fields (name, linked program, the keys that are remapped, the twenty keys'
// functions, the device-state words) describe the profile; a profile built from them alone is
// a sound one, with everything they do not give at its factory value. Whatever the bytes hold
// beyond that (stale characters after a terminator, reserved bytes, fields a function does
// not use) goes into "extra" as byte patches over that built profile, so that nothing is lost:
// ProfileFromJson(ProfileToJson(p)) == p for every possible 20864 bytes.

#include <string>

#include "settings/settings_record.h"
#include "tools/orvel/json_input.h"

namespace orvel::tool {

Json ProfileToJson(const tagPROFILE& profile);
// Throws JsonInputError.
void ProfileFromJson(const Json& json, tagPROFILE& profile);

// The readable parts shared with the other views.
Json KeyEntryToJson(const KeyEntry& entry, int k);
std::string KeyCodeText(uint16_t code);               // a name, or "#<number>"
std::string MacroEventText(const MacroEvent& event);  // "Left Ctrl pressed 20"
Json KeyMapChangesToJson(const uint8_t (&keyMap)[kOrdinaryKeyCount]);

}  // namespace orvel::tool
