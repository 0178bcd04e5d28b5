#pragma once
// Every file of the system is found relative to the folder of the running executable.

#include <filesystem>

namespace orvel {

// Folder of the running executable (from /proc/self/exe), without a trailing separator.
std::filesystem::path ProgramFolder();

// For tests and tools that act for a bundle elsewhere.
void OverrideProgramFolder(const std::filesystem::path& folder);

// The folder of the user's files (Config.data, sequence.dat, exported profiles):
// <program folder>/Config when it exists or can be made and is writable, as in a bundle the
// user unpacked or built. An installed bundle (say under /usr/lib) is not the user's to write:
// then $XDG_CONFIG_HOME/orvel/Config (~/.config/orvel/Config) takes its place, so that settings
// are never silently lost.
std::filesystem::path ConfigFolder();

}  // namespace orvel
