// SPDX-License-Identifier: MIT
#pragma once
// Which profile the program in the foreground is linked to. Pure: the caller finds the
// foreground process and carries out the switch.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/x11/process_names.h"
#include "settings/settings_record.h"

namespace orvel {

// Profiles 0..3 may be linked to a program; the fifth profile's link is never consulted.
inline constexpr int kLinkableProfileCount = 4;

// The lowest profile among 0..3 whose linkedProgram names the process, if any.
//
// A linkedProgram may be a Linux path or a Windows path from a profile file made elsewhere:
// both '/' and '\' separate folders and a drive letter is dropped; only the file name with its
// extension counts, compared without regard to ASCII case. A process is named by its
// executable's file name, by its comm, or by the file name of its first argument: programs
// run through a compatibility loader carry their own name in the latter two while their
// executable is the loader.
std::optional<int> FindLinkedProfile(const SettingsRecord& record, const ProcessNames& process);

// The profile to switch to: the linked profile, when it is not the current one.
std::optional<int> ForegroundSwitchTarget(const SettingsRecord& record,
                                          const ProcessNames& process);

// The variables by which a game's launcher tells its process which game it runs: Steam's
// (also through Proton) and Heroic's.
inline constexpr std::array<std::string_view, 4> kGameVariables = {
    "SteamAppId", "STEAM_COMPAT_APP_ID", "SteamGameId", "HEROIC_APP_NAME"};

// The program in front as the desktop names it: its process where the pid is known, and the
// window's app id (or X11 class) where the desktop gives one.
struct ForegroundProgram {
    std::optional<ProcessNames> process;
    std::string appId;
    // Those of kGameVariables that the process's environment holds.
    std::map<std::string, std::string> environment;
};

// A linkedProgram of "steam:<appid>" matches a process whose environment has SteamAppId,
// STEAM_COMPAT_APP_ID or SteamGameId equal to the id, or a window whose app id or class is
// "steam_app_<appid>" (ignoring ASCII case): the class Steam gives a game's windows under
// Proton. "heroic:<appName>" matches HEROIC_APP_NAME equal to the name. Any other
// linkedProgram matches the process by its names as above; without a process, by app id:
// its file name, or that name without its extension, equals the app id, ignoring ASCII case.
// Windows programs under a compatibility loader carry their executable's name ("foo.exe") as
// the class, and native programs mostly their file name ("foot" for /usr/bin/foot).
std::optional<int> FindLinkedProfile(const SettingsRecord& record,
                                     const ForegroundProgram& program);
std::optional<int> ForegroundSwitchTarget(const SettingsRecord& record,
                                          const ForegroundProgram& program);

// The file name that a linkedProgram names, after trimming white space; empty for a blank one.
std::string LinkedProgramFileName(std::u16string_view linkedProgram);

// The links of profiles 0..3 as they are matched: trimmed, in UTF-8.
using LinkedPrograms = std::array<std::string, kLinkableProfileCount>;

// The same matching over links already converted.
std::optional<int> FindLinkedProfile(const LinkedPrograms& links, const ForegroundProgram& program);

// The links of a record, converted again only when one of them changed since the last call:
// a watcher looks at the same links every few seconds, and they change only when the user
// edits them.
class LinkedProgramCache {
  public:
    const LinkedPrograms& Of(const SettingsRecord& record);

  private:
    std::array<std::u16string, kLinkableProfileCount> texts_;  // as the record held them
    LinkedPrograms links_;
    bool made_ = false;
};

}  // namespace orvel
