// SPDX-License-Identifier: MIT
#pragma once
// What the window's profile bar says: the five profile buttons, the current profile's name,
// the program it follows and whether the keyboard is there; and how a name or a program
// chosen by the user is kept in the record.

#include <array>
#include <string>
#include <string_view>

#include "settings/language_strings.h"
#include "settings/settings_record.h"

namespace orvel {

// Longest profile name the window's edit field takes, in UTF-16 units.
inline constexpr std::size_t kProfileNameEditUnits = 50;
// Profiles 1 to 4 can follow a program; the fifth is never switched to by one.
inline constexpr int kLinkableProfiles = 4;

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

// "Profile N" in the user's language, for the profile at `index`.
std::u16string NumberedProfileCaption(int index, const LanguageStrings& strings);
// The profile's own name when it has one, else its numbered default.
std::u16string ProfileCaption(const tagPROFILE& profile, int index, const LanguageStrings& strings);
ProfileBarView MakeProfileBar(const SettingsRecord& record, int current, KeyboardState state,
                              const LanguageStrings& strings);

// Leading and trailing blanks removed.
std::u16string TrimBlanks(std::u16string_view text);
// A name typed by the user, as stored: trimmed, at most the edit field's length.
std::u16string StoredProfileName(std::u16string_view typed);
// The file name (with extension) that a linked program is recognised by.
std::u16string LinkedFileName(std::u16string_view linkedProgram);

}  // namespace orvel
