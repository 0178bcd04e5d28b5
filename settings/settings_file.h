// SPDX-License-Identifier: MIT
#pragma once
// The settings file Config/Config.data: one raw settings record, nothing else.

#include <filesystem>

#include "settings/language_strings.h"
#include "settings/settings_record.h"

namespace orvel {

// Config.data in the Config folder (normally <program folder>/Config)
std::filesystem::path SettingsFilePath();

// Reads up to one record's bytes from `path` into `record`. A shorter file fills only the
// beginning; extra bytes are ignored; nothing is validated. A missing or unreadable file gives
// the default record; a missing one is then written so that the file exists from then on.
void ReadSettingsFile(SettingsRecord& record, const LanguageStrings& strings,
                      const std::filesystem::path& path = SettingsFilePath());

// Replaces the file with the record's bytes (through a temporary file and a rename, creating
// the Config folder when missing). Returns false when the file could not be replaced; the
// previous file then stays whole and `error` (when given) holds the errno of the failed step.
bool WriteSettingsFile(const SettingsRecord& record,
                       const std::filesystem::path& path = SettingsFilePath(),
                       int* error = nullptr);

}  // namespace orvel
