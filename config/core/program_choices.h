// SPDX-License-Identifier: MIT
#pragma once
// The programs the link chooser offers: one entry per program that has a window on the
// desktop, named as the foreground watcher will recognise it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/process_names.h"

namespace orvel {

// One window of the desktop and what /proc says of its owner (nullopt: the owner is unknown
// or has gone).
struct WindowOwner {
    std::optional<ProcessNames> names;
    std::string title;
};

struct ProgramChoice {
    std::string name;        // what is stored as the linked program
    std::string title;       // of the program's first listed window
    std::size_t window = 0;  // index of that window in the list given
};

// The name a linked program needs for this process to match it. A Windows program run
// through a loader is the loader by its executable but itself by its first argument.
std::string LinkNameOf(const ProcessNames& names);

// Sorted by name without regard to ASCII case, each program once; windows without a known
// owner and those of `excludedName` (the configuration window's own program) are left out.
std::vector<ProgramChoice> MakeProgramChoices(const std::vector<WindowOwner>& windows,
                                              const std::string& excludedName = {});

}  // namespace orvel
