// SPDX-License-Identifier: MIT
#include "settings/save_failure.h"

#include <cstring>
#include <mutex>

#include "platform/debug_output.h"
#include "settings/macro_library.h"
#include "settings/settings_file.h"

namespace orvel {
namespace {

std::mutex& HandlerMutex() {
    static std::mutex mutex;
    return mutex;
}
SaveFailureHandler& Handler() {
    static SaveFailureHandler handler;
    return handler;
}

}  // namespace

void SetSaveFailureHandler(SaveFailureHandler handler) {
    std::lock_guard lock(HandlerMutex());
    Handler() = std::move(handler);
}

void ReportSaveFailure(SavedFile which, const std::filesystem::path& path, int error) {
    DebugPrintf("could not save %s: %s%s\n", path.c_str(),
                error < 0 ? "it could not be read, and is kept: " : "",
                std::strerror(error < 0 ? -error : error));
    SaveFailureHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = Handler();
    }
    if (handler) handler(which, path, error);
}

std::filesystem::path SavedFilePath(SavedFile which) {
    return which == kSavedMacroLibrary ? MacroLibraryPath() : SettingsFilePath();
}

}  // namespace orvel
