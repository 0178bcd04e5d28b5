// SPDX-License-Identifier: MIT
#pragma once
// A profile's name and linked program as the user gives them: how they are trimmed, how long
// they may be, which profiles may follow a program. The window, the agent's control interface
// and the orvel tool all hold a label to these same rules.

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/settings_record.h"

namespace orvel {

// Longest profile name the window's edit field takes, in UTF-16 units.
inline constexpr std::size_t kProfileNameEditUnits = 50;
// Longest linked program the record holds, in UTF-16 units (the field keeps its terminator).
inline constexpr std::size_t kLinkedProgramUnits = decltype(tagPROFILE::linkedProgram)::capacity() - 1;
// Profiles 1 to 4 can follow a program; the fifth is never switched to by one.
inline constexpr int kLinkableProfiles = 4;

// Leading and trailing blanks removed (space, tab, line ends, form feed, vertical tab).
std::u16string TrimBlanks(std::u16string_view text);

enum class LabelFault {
    kNone,
    kNoSuchProfile,  // the index is not 0..4
    kNameTooLong,
    kLinkTooLong,
    kNotLinkable,  // a link for the fifth profile
};

// Whether `name`, already trimmed, may be stored as profile `index`'s name (index 0..4).
LabelFault CheckProfileName(int index, std::u16string_view name);
// Whether `link`, already trimmed, may be stored as profile `index`'s linked program; an
// empty link (none) is always allowed for an existing profile.
LabelFault CheckProfileLink(int index, std::u16string_view link);

// What is wrong, for people.
std::string LabelFaultText(LabelFault fault);

}  // namespace orvel
