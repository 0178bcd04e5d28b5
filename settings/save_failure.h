// SPDX-License-Identifier: MIT
#pragma once
// Where a program hears of a file it could not save. The code that saves reports here; the
// program decides what the user sees (config: a message box). With no handler set, a report
// only reaches the debug output.

#include <filesystem>
#include <functional>

#include "platform/window_messages.h"

namespace orvel {

using SaveFailureHandler =
    std::function<void(SavedFile which, const std::filesystem::path& path, int error)>;

// Replaces the handler; an empty one removes it. Called on the thread that saves.
void SetSaveFailureHandler(SaveFailureHandler handler);
// `error` is the errno of the failed step, or, negated, the errno for which the file there
// could not be read (the file is then kept, not saved over).
void ReportSaveFailure(SavedFile which, const std::filesystem::path& path, int error);

// The file of this program's bundle that `which` names.
std::filesystem::path SavedFilePath(SavedFile which);

}  // namespace orvel
