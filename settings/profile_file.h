#pragma once
// Profile files (*.gkp): the raw 20864 bytes of one profile, nothing else. Export writes the
// current profile of an edit copy; import reads a file over it and merges the file's macros
// into the library. The file dialogs belong to the caller.

#include <filesystem>

#include "settings/macro_library.h"
#include "settings/settings_record.h"

namespace orvel {

// Writes profiles[currentProfile] of `edit`, unapplied edits included, through a temporary
// file and a rename: a failed export never leaves a partial file under `path`, and an
// existing file is replaced only by a complete one. False when nothing was written.
bool ExportProfile(const SettingsRecord& edit, const std::filesystem::path& path);

// Reads up to 20864 bytes of `path` over profiles[currentProfile] of `edit` (a shorter file
// replaces only the beginning), flags the profile as imported and merges the macros of all
// macro keys into `library`, saving it to `libraryPath`. An unreadable file changes nothing
// and returns false.
bool ImportProfile(SettingsRecord& edit, MacroLibrary& library, const std::filesystem::path& path,
                   const std::filesystem::path& libraryPath = MacroLibraryPath());

}  // namespace orvel
