// SPDX-License-Identifier: MIT
#pragma once
// The settings file Config/Config.data: one raw settings record, nothing else.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "settings/language_strings.h"
#include "settings/settings_record.h"

namespace orvel {

// Config.data in the Config folder (normally <program folder>/Config)
std::filesystem::path SettingsFilePath();
// Where a damaged settings file is kept before it is replaced: Config.data.damaged.
std::filesystem::path DamagedSettingsFilePath(const std::filesystem::path& path);

enum class SettingsFileState {
    Read,        // one whole record
    Missing,     // nothing (or no regular file) was there: the defaults, now written
    Damaged,     // of the wrong size: read as far as it goes
    Unreadable,  // there but not readable: the defaults, and the file is never saved over
};
struct SettingsFileRead {
    SettingsFileState state = SettingsFileState::Read;
    std::uintmax_t size = 0;  // the file's size
    int error = 0;            // errno, when Unreadable
};

// Reads up to one record's bytes from `path` into `record`. A shorter file fills only the
// beginning; extra bytes are ignored; nothing is validated, but a file of the wrong size is
// reported as damaged. A missing file gives the default record, which is then written so that
// the file exists from then on; an unreadable one gives the defaults and is kept as it is.
SettingsFileRead ReadSettingsFile(SettingsRecord& record, const LanguageStrings& strings,
                                  const std::filesystem::path& path = SettingsFilePath());

// Replaces the file with the record's bytes (through a temporary file and a rename, creating
// the Config folder when missing); a damaged file there is first renamed aside. Returns false
// when the file could not be replaced; the previous file then stays whole and `error` (when
// given) holds the errno of the failed step, or, negated, the errno for which the file there
// could not be read: such a file is never replaced.
bool WriteSettingsFile(const SettingsRecord& record,
                       const std::filesystem::path& path = SettingsFilePath(),
                       int* error = nullptr);

// The size of the settings file when it is a regular file of the wrong size.
std::optional<std::uintmax_t> DamagedSettingsFileSize(
    const std::filesystem::path& path = SettingsFilePath());

}  // namespace orvel
