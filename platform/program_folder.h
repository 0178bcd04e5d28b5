#pragma once
// Every file of the system is found relative to the folder of the running executable.

#include <filesystem>

namespace orvel {

// Folder of the running executable (from /proc/self/exe), without a trailing separator.
std::filesystem::path ProgramFolder();

// For tests and tools that act for a bundle elsewhere.
void OverrideProgramFolder(const std::filesystem::path& folder);

}  // namespace orvel
