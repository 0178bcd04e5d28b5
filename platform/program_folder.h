// SPDX-License-Identifier: MIT
#pragma once
// Every file of the system is found relative to the folder of the running executable.

#include <filesystem>
#include <optional>

namespace orvel {

// Folder of the running executable (from /proc/self/exe), without a trailing separator.
std::filesystem::path ProgramFolder();

// For tests and tools that act for a bundle elsewhere.
void OverrideProgramFolder(const std::filesystem::path& folder);

// Where `cmake --install` (and so the Debian package) puts the programs: <prefix>/lib/orvel.
std::filesystem::path InstalledProgramFolder();

// The one rule that tells an installed copy from a bundle in a folder of its own (a build
// tree, an unpacked copy): a program folder is installed when it is the folder the build
// installs into, reached by any path (links resolved).
bool IsInstalledFolder(const std::filesystem::path& programFolder,
                       const std::filesystem::path& installedFolder = InstalledProgramFolder());

// The folder of the user's files (Config.data, sequence.dat, exported profiles).
// An installed copy never writes into its own tree, whoever runs it (root included): its
// users' files live in $XDG_CONFIG_HOME/orvel/Config (~/.config/orvel/Config). A bundle keeps
// them in <program folder>/Config, unless that cannot be made or written (a read-only copy),
// where the per-user folder takes its place so that settings are never silently lost. Finding
// the folder makes nothing: it is made by the first file written into it.
std::filesystem::path ConfigFolder();
std::filesystem::path ConfigFolderOf(const std::filesystem::path& programFolder,
                                     const std::filesystem::path& installedFolder);

// The administrator's settings of an installed copy (<sysconfdir>/orvel, /etc/orvel for the
// package); a bundle has none.
std::optional<std::filesystem::path> SystemConfigFolder();

}  // namespace orvel
