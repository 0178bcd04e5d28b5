// SPDX-License-Identifier: MIT
#include "games/library_files.h"

#include "platform/bounded_file.h"
#include "platform/debug_output.h"

namespace orvel::games {

void SkipFile(const std::filesystem::path& path, std::string_view why) {
    DebugPrintf("games: skipped %s: %.*s\n", path.c_str(), int(why.size()), why.data());
}

std::optional<std::string> ReadLibraryFile(const std::filesystem::path& path) {
    // Read as every file of ours is: a pipe under the file's name does not wait for a writer,
    // and nothing past the limit comes into memory.
    FileRead file = ReadRegularFile(path, kMaxLibraryFile);
    if (file.ok()) return std::move(file.bytes);
    if (file.status != FileReadStatus::Missing)
        SkipFile(path, FileReadReason(file, kMaxLibraryFile));
    return std::nullopt;
}

}  // namespace orvel::games
