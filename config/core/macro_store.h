// SPDX-License-Identifier: MIT
#pragma once
// The macro library as the application holds it, and where its file is. A large library
// takes a while to read, and nothing on the first frame of the window needs it: the program
// begins the reading before its window is built, and the first use waits for what is left.

#include <filesystem>
#include <future>
#include <utility>

#include "settings/macro_library.h"

namespace orvel {

class MacroStore {
  public:
    MacroStore() = default;
    explicit MacroStore(std::filesystem::path file) : path(std::move(file)) {}
    MacroStore(const MacroStore&) = delete;
    MacroStore& operator=(const MacroStore&) = delete;
    ~MacroStore();

    // Reads the file on a thread of its own; library() waits for it.
    void BeginLoad();
    // Reads the file now, unless a reading was begun.
    void Load();
    // The list, whole: a reading still under way is waited for first. Window thread only.
    MacroLibrary& library();

    std::filesystem::path path = MacroLibraryPath();

  private:
    void FinishLoad();

    MacroLibrary library_;
    std::future<void> loading_;
};

}  // namespace orvel
