#pragma once
// The private folder in which the programs of one user's session meet: message endpoints,
// lock files of named mutexes and the shared block. $XDG_RUNTIME_DIR/orvel, or
// /tmp/orvel-<uid> when the variable is unset; created with mode 0700, and refused when it
// exists but belongs to someone else or is open to others.

#include <filesystem>
#include <optional>
#include <string_view>

namespace orvel {

// The folder, created if needed; nullopt when it cannot be made safe.
std::optional<std::filesystem::path> RuntimeDir();

// A file name for a named object: the name with every character outside [A-Za-z0-9._-]
// replaced, so that no name can reach outside the folder.
std::string RuntimeObjectFileName(std::string_view kind, std::string_view name);

}  // namespace orvel
