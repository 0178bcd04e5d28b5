// SPDX-License-Identifier: MIT
#include "settings/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/bounded_file.h"
#include "platform/debug_output.h"
#include "platform/program_folder.h"
#include "settings/record_defaults.h"

namespace orvel {
namespace {

// A damaged file goes aside whole before it is replaced: it may be the only trace of what the
// user had, and someone may still want to look at it. A second name for the same file (a
// copy where the file system has no such names), so that the file stays at its own name too
// until the new one has replaced it whole, and even a huge one costs nothing.
void KeepDamagedAside(const std::filesystem::path& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        std::uintmax_t(st.st_size) == sizeof(SettingsRecord))
        return;
    const std::filesystem::path aside = DamagedSettingsFilePath(path);
    std::error_code ec;
    std::filesystem::remove(aside, ec);
    if (link(path.c_str(), aside.c_str()) != 0)
        std::filesystem::copy_file(path, aside, std::filesystem::copy_options::overwrite_existing,
                                   ec);
    if (!ec && std::filesystem::exists(aside, ec)) {
        DebugPrintf("settings file: the damaged %s is kept as %s\n", path.c_str(), aside.c_str());
    } else {
        DebugPrintf("settings file: the damaged %s could not be kept aside: %s\n", path.c_str(),
                    ec.message().c_str());
    }
}

}  // namespace

std::filesystem::path SettingsFilePath() { return ConfigFolder() / "Config.data"; }

std::filesystem::path DamagedSettingsFilePath(const std::filesystem::path& path) {
    return path.string() + ".damaged";
}

SettingsFileRead ReadSettingsFile(SettingsRecord& record, const LanguageStrings& strings,
                                  const std::filesystem::path& path) {
    // No more than one record is read, however large the file: a longer file's extra bytes are
    // ignored, and need not be in memory to be.
    FileRead file = ReadRegularFilePrefix(path, sizeof record);
    SettingsFileRead result{SettingsFileState::Read, file.size, file.error};
    switch (file.status) {
        case FileReadStatus::Read:
            std::memcpy(&record, file.bytes.data(), file.bytes.size());
            if (file.size != sizeof record) {
                result.state = SettingsFileState::Damaged;
                DebugPrintf(
                    "settings file: %s has %ju bytes, not %zu: read as far as it goes; "
                    "it is kept as %s before it is saved over\n",
                    path.c_str(), file.size, sizeof record,
                    DamagedSettingsFilePath(path).filename().c_str());
            }
            return result;
        case FileReadStatus::Missing:
        case FileReadStatus::NotRegular:
            // Nothing of the user's is at the name: the defaults are written so that the file
            // exists from then on (a fifo or a link to a device is replaced by it).
            result.state = SettingsFileState::Missing;
            MakeDefaultRecord(record, strings);
            WriteSettingsFile(record, path);
            return result;
        case FileReadStatus::TooLarge:
        case FileReadStatus::Unreadable:
            break;
    }
    // There, but not readable now (permissions, a passing I/O error): it still holds the
    // user's settings, so the program runs on defaults and never saves over it.
    result.state = SettingsFileState::Unreadable;
    MakeDefaultRecord(record, strings);
    DebugPrintf("settings file: %s cannot be read (%s): running on the default settings; "
                "it is not saved over\n",
                path.c_str(), std::strerror(file.error));
    return result;
}

bool WriteSettingsFile(const SettingsRecord& record, const std::filesystem::path& path,
                       int* error) {
    if (int unread = UnreadFileError(path)) {
        DebugPrintf("settings file: %s is not saved over: it could not be read (%s)\n",
                    path.c_str(), std::strerror(unread));
        if (error) *error = -unread;
        return false;
    }
    KeepDamagedAside(path);
    return ReplaceFileContents(path, std::as_bytes(std::span(&record, 1)), error);
}

std::optional<std::uintmax_t> DamagedSettingsFileSize(const std::filesystem::path& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        std::uintmax_t(st.st_size) == sizeof(SettingsRecord))
        return std::nullopt;
    return std::uintmax_t(st.st_size);
}

}  // namespace orvel
