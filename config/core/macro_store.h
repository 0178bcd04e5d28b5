// SPDX-License-Identifier: MIT
#pragma once
// The macro library as the application holds it, and where its file is. A large library
// takes a while to read, and nothing on the first frame of the window needs it: the program
// marks the reading as due, begins it on a thread of its own once the window is on the
// screen, and the first use waits for what is left (or reads it then, when it comes sooner).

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
    // The reading is due but not begun: BeginDueLoad begins it, or library() reads it at once
    // when it is wanted first; Load leaves it to them.
    void DeferLoad() { due_ = true; }
    // Begins a due reading on a thread of its own; nothing once it was read.
    void BeginDueLoad();
    // Reads the file now, unless a reading was begun or is due.
    void Load();
    // The list, whole: a reading still under way is waited for first. Window thread only.
    MacroLibrary& library();

    std::filesystem::path path = MacroLibraryPath();

  private:
    void FinishLoad();

    MacroLibrary library_;
    std::future<void> loading_;
    bool due_ = false;
};

}  // namespace orvel
