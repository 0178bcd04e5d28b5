// SPDX-License-Identifier: MIT
#pragma once
// The file name an export proposes for a profile: the name its button shows (its own name, or
// "Profile N"), made a safe file name, with the profile files' extension.

#include <string>
#include <string_view>

#include "settings/language_strings.h"
#include "settings/settings_record.h"

namespace orvel {

inline constexpr std::u16string_view kProfileFileExtension = u".gkp";
// The longest file name the file systems take, in bytes of UTF-8.
inline constexpr std::size_t kFileNameMaxBytes = 255;

// `caption` as the stem of a file name: characters no file name may hold (or that other
// systems refuse: \ : * ? " < > | and control characters) become "_"; blanks and dots are
// removed from both ends, so the file is neither hidden nor "." or ".."; cut at a character
// boundary to leave room for the extension. Empty when nothing is left.
std::u16string SafeFileStem(std::u16string_view caption);

// SafeFileStem of the profile's caption, else of "Profile N", else the bare number; with the
// extension.
std::u16string ProposedProfileFileName(const tagPROFILE& profile, int index,
                                       const LanguageStrings& strings);

}  // namespace orvel
