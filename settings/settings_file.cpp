// SPDX-License-Identifier: MIT
#include "settings/settings_file.h"

#include <cerrno>
#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "settings/record_defaults.h"

namespace orvel {

std::filesystem::path SettingsFilePath() { return ConfigFolder() / "Config.data"; }

void ReadSettingsFile(SettingsRecord& record, const LanguageStrings& strings,
                      const std::filesystem::path& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        // Only a file that is not there is replaced by the defaults: one that exists but
        // cannot be read now (permissions, a passing I/O error) still holds the user's settings.
        bool missing = errno == ENOENT;
        MakeDefaultRecord(record, strings);
        if (missing) WriteSettingsFile(record, path);
        return;
    }
    // A name that opens but reads nothing but an error (a folder, a failing disk) is as
    // unreadable as one that does not open: defaults, and the thing at that path is left alone.
    bool unreadable = std::fread(&record, 1, sizeof record, f) == 0 && std::ferror(f);
    std::fclose(f);
    if (unreadable) MakeDefaultRecord(record, strings);
}

bool WriteSettingsFile(const SettingsRecord& record, const std::filesystem::path& path,
                       int* error) {
    return ReplaceFileContents(path, std::as_bytes(std::span(&record, 1)), error);
}

}  // namespace orvel
