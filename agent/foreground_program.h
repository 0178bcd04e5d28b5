// SPDX-License-Identifier: MIT
#pragma once
// What the watcher knows of the program in front, gathered from the focused window. The tick
// runs every two seconds for as long as the keyboard is present, mostly with the same window in
// front: while the desktop reports no change and the window names the same pid, the process
// read last is the answer and nothing is read again. After a change its start time tells
// whether the pid still names that process (pids are reused); its names are read again only for
// another process; its game variables after every change, which is seldom enough that their
// cost does not count.

#include <sys/types.h>

#include <cstdint>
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
    // When the process started, in the kernel's clock ticks since boot; nullopt when it is gone.
    using StartTimeReader = std::function<std::optional<uint64_t>(pid_t)>;

    ForegroundProgramReader(NamesReader names, EnvironmentReader environment,
                            StartTimeReader startTime);

    // The desktop said the focus may have moved: the next look asks the process again.
    void FocusChanged() { focusChanged_ = true; }

    // nullopt when the window names a process that is gone.
    std::optional<ForegroundProgram> Read(const ForegroundWindow& window);

  private:
    // A process as the kernel tells it from one that later gets the same pid.
    struct Front {
        pid_t pid = 0;
        uint64_t startTime = 0;
        ProcessNames names;
    };

    NamesReader names_;
    EnvironmentReader environment_;
    StartTimeReader startTime_;
    bool focusChanged_ = true;
    std::optional<Front> front_;
    std::map<std::string, std::string> environmentValues_;
};

}  // namespace orvel
