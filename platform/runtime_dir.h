// SPDX-License-Identifier: MIT
#pragma once
// The private folder in which the programs of one user's session meet: message endpoints,
// lock files of named mutexes and the shared block. $XDG_RUNTIME_DIR/orvel; when the variable
// is unset, $XDG_CACHE_HOME/orvel/run (~/.cache/orvel/run), inside the user's own home, where
// no other user can make the name first. Created with mode 0700, and refused when it is not
// a real folder of this user.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// The longest path a Unix socket's address holds (sun_path less its terminating NUL). A
// runtime folder so deep that the programs' socket names do not fit under it cannot be used.
inline constexpr std::size_t kSocketPathLimit = 107;

// The folder, created if needed; nullopt when it cannot be made safe, and then `problem` (when
// given) says why, naming the folder.
std::optional<std::filesystem::path> RuntimeDir(std::string* problem = nullptr);

// A file name for a named object: the name with every character outside [A-Za-z0-9._-]
// replaced, so that no name can reach outside the folder.
std::string RuntimeObjectFileName(std::string_view kind, std::string_view name);

// Clears `path`, a name inside the runtime folder, when what is there is not what the programs
// make at that name: a symbolic link, or a file of another type than `type` (S_IFREG,
// S_IFSOCK) or of another owner. Only this user can have put it there (the folder is 0700), so
// it is removed, not followed and not taken for a live object; a folder only when it holds
// nothing but names of ours. Programs that find the same stranger at once take turns, so none
// removes what another has just made. True when the name is now free or holds a `type` file
// of this user; false, with a debug line naming the path that is in the way, otherwise.
bool ClearForeignName(const std::filesystem::path& path, mode_t type);

// The last path that this thread found in the way of a name of ours and could not clear, for
// the words of a refusal; empty when there was none. NotePathInTheWay also says so in the debug
// output.
std::filesystem::path PathInTheWay();
void NotePathInTheWay(const std::filesystem::path& path);

// Whether a file name is one the programs make in the runtime folder.
bool IsOwnRuntimeName(std::string_view name);

// How many times a name is cleared and tried again when something keeps appearing at it.
inline constexpr int kForeignNameRounds = 16;

}  // namespace orvel
