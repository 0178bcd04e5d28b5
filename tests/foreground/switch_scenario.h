// SPDX-License-Identifier: MIT
#pragma once
// A desktop session under test, and the switching story told on it.

#include <sys/types.h>

#include <functional>
#include <map>
#include <vector>
#include <string>
#include <vector>

#include "desktop_session.h"

namespace orvel::e2e {

class FocusDesktop {
  public:
    virtual ~FocusDesktop() = default;
    // What a client of the session has in its environment.
    virtual std::map<std::string, std::string> ClientEnv() const = 0;
    // Starts a client; its pid once its window is there, else -1. `title` is the window's
    // title, for desktops that do not know every window's pid.
    virtual pid_t StartClient(const fs::path& program, const std::vector<std::string>& args,
                              const std::string& title) = 0;
    // Gives the focus to the window of `pid`.
    virtual bool Focus(pid_t pid) = 0;
    virtual std::string Log() const = 0;
};

// The test's own Wayland window program; empty when it was not built.
std::string WaylandWindowProgram();

// Needs that program and xev; the agent gets the session's environment.
// `afterwards` runs once the switches are done, with gamea in front; it is handed gameb's
// pid, and nothing it does may switch.
// `byAppId`: the Wayland clients' executables are named unlike their linked programs and
// only their app ids match.
// `withXwayland` false: the two Wayland clients only.
void RunSwitchScenario(FocusDesktop& desktop,
                       const std::function<void(pid_t)>& afterwards = nullptr,
                       bool byAppId = false, bool withXwayland = true);

}  // namespace orvel::e2e
