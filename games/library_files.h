// SPDX-License-Identifier: MIT
#pragma once
// Reading the game libraries' files: whole, bounded, only regular files (a pipe or a device
// under a library's name must not hold the reader), and every file that is skipped said once
// in the debug output.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvel::games {

// Far above any library file seen; a bound so that a wrong file is not read whole.
inline constexpr std::size_t kMaxLibraryFile = 64u << 20;

// The file's bytes; nullopt when it is missing (said nowhere: most libraries are not
// installed), or unreadable, not a regular file, or too large (said in the debug output).
std::optional<std::string> ReadLibraryFile(const std::filesystem::path& path);

// "games: skipped <path>: <why>" in the debug output.
void SkipFile(const std::filesystem::path& path, std::string_view why);

}  // namespace orvel::games
