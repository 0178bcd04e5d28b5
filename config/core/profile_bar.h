// SPDX-License-Identifier: MIT
#pragma once
// What the window's profile bar says: the five profile buttons, the current profile's name,
// the program it follows and whether the keyboard is there; and how a name or a program
// chosen by the user is kept in the record.

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "settings/language_strings.h"
#include "settings/profile_labels.h"
#include "settings/settings_record.h"

namespace orvel {

enum class KeyboardState {
    kUnknown,  // the agent has not said yet
    kConnected,
    kDisconnected,
    kNoAgent,  // nobody holds the keyboard: applying only saves the file
};

struct ProfileBarView {
    std::array<std::u16string, kProfileCount> captions;
    std::u16string currentName;  // caption of the current profile
    std::u16string linkText;
    bool canLink = false;  // the link button works for the current profile
    std::u16string stateText;
};

// A game of the installed libraries as the bar names it, by the text of a link to it.
struct LinkedGameName {
    std::u16string name;
    std::u16string library;  // "Steam", "Lutris", "Heroic"
};
using LinkedGameNames = std::map<std::u16string, LinkedGameName>;

// "Profile N" in the user's language, for the profile at `index`.
std::u16string NumberedProfileCaption(int index, const LanguageStrings& strings);
// The profile's own name when it has one, else its numbered default.
std::u16string ProfileCaption(const tagPROFILE& profile, int index, const LanguageStrings& strings);
// A link that names a game of `games` shows the game's name and library; any other, the
// file name it is recognised by (the raw text of a game link the library no longer has).
ProfileBarView MakeProfileBar(const SettingsRecord& record, int current, KeyboardState state,
                              const LanguageStrings& strings,
                              const LinkedGameNames* games = nullptr);

// A name typed by the user, as stored: trimmed, at most the edit field's length.
std::u16string StoredProfileName(std::u16string_view typed);
// The file name (with extension) that a linked program is recognised by.
std::u16string LinkedFileName(std::u16string_view linkedProgram);

}  // namespace orvel
