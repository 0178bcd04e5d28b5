// SPDX-License-Identifier: MIT
#pragma once
// What the watcher knows of the program in front, gathered from the focused window: the
// process's names on every look (they are what the tick compares), its game variables only
// when the focus moved or another process is in front, since a process's environment does
// not change after it started and can be large.

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "agent/foreground_watch.h"
#include "platform/foreground_source.h"

namespace orvel {

class ForegroundProgramReader {
  public:
    using NamesReader = std::function<std::optional<ProcessNames>(pid_t)>;
    using EnvironmentReader = std::function<std::map<std::string, std::string>(pid_t)>;

    ForegroundProgramReader(NamesReader names, EnvironmentReader environment);

    // The desktop said the focus may have moved: the next look reads the environment again.
    void FocusChanged() { focusChanged_ = true; }

    // nullopt when the window names a process that is gone.
    std::optional<ForegroundProgram> Read(const ForegroundWindow& window);

  private:
    NamesReader names_;
    EnvironmentReader environment_;
    bool focusChanged_ = true;
    pid_t environmentPid_ = 0;
    std::map<std::string, std::string> environmentValues_;
};

}  // namespace orvel
