// SPDX-License-Identifier: MIT
#pragma once
// Profile files (*.gkp): the raw 20864 bytes of one profile, nothing else. Export writes the
// current profile of an edit copy; import reads a file over it and merges the file's macros
// into the library. The file dialogs belong to the caller.

#include <cstdint>
#include <filesystem>

#include "settings/macro_library.h"
#include "settings/settings_record.h"

namespace orvel {

// Writes profiles[currentProfile] of `edit`, unapplied edits included, through a temporary
// file and a rename: a failed export never leaves a partial file under `path`, and an
// existing file is replaced only by a complete one. False when nothing was written.
bool ExportProfile(const SettingsRecord& edit, const std::filesystem::path& path);

// Why a file is not taken as a profile.
enum class ProfileFileFault {
    kNone,
    kUnreadable,
    kWrongSize,          // not exactly one profile's bytes
    kUnterminatedText,   // a name or program text runs to the end of its field
    kUnknownFunction,    // a key's function group that no page edits
    kTooManyEvents,      // a macro or combination longer than its key can hold
};

// Which text a kUnterminatedText fault is in.
enum class ProfileText { kNone, kProfileName, kLinkedProgram, kKeyName };

struct ProfileFileCheck {
    ProfileFileFault fault = ProfileFileFault::kNone;
    std::uintmax_t size = 0;  // the file's size in bytes, as far as it was read
    ProfileText text = ProfileText::kNone;
    int key = -1;             // the key at fault, from 0
    tagPROFILE profile{};     // the file's profile; meaningful only without a fault
};

// What the record can hold, checked in the order of the faults above.
ProfileFileCheck CheckProfile(const tagPROFILE& profile);
// Reads and checks the file without changing anything.
ProfileFileCheck ReadProfileFile(const std::filesystem::path& path);

// Copies a checked profile over profiles[currentProfile] of `edit`, flags it as imported and
// merges the macros of all macro keys into `library`, saving it to `libraryPath`.
bool ImportCheckedProfile(SettingsRecord& edit, MacroLibrary& library, const tagPROFILE& profile,
                          const std::filesystem::path& libraryPath = MacroLibraryPath());

// ReadProfileFile, then ImportCheckedProfile. A file that is not a profile (unreadable, of
// another size, or holding what the record cannot) changes nothing and returns false.
bool ImportProfile(SettingsRecord& edit, MacroLibrary& library, const std::filesystem::path& path,
                   const std::filesystem::path& libraryPath = MacroLibraryPath());

}  // namespace orvel
