// SPDX-License-Identifier: MIT
#include "config/core/macro_store.h"

#include "platform/thread_priority.h"

namespace orvel {

MacroStore::~MacroStore() {
    // A window closed before its library was used still lets the reading end cleanly.
    if (loading_.valid()) loading_.wait();
}

void MacroStore::BeginLoad() {
    FinishLoad();
    due_ = false;
    loading_ = std::async(std::launch::async, [this] {
        // The window's start comes first on a small machine; the library is wanted later.
        LowerThisThreadsPriority();
        LoadMacroLibrary(library_, path);
    });
}

void MacroStore::BeginDueLoad() {
    if (due_) BeginLoad();
}

void MacroStore::Load() {
    if (loading_.valid() || due_) return;
    LoadMacroLibrary(library_, path);
}

MacroLibrary& MacroStore::library() {
    if (due_) {
        due_ = false;
        LoadMacroLibrary(library_, path);
    }
    FinishLoad();
    return library_;
}

void MacroStore::FinishLoad() {
    // get() hands over the list the thread built, or what it threw.
    if (loading_.valid()) loading_.get();
}

}  // namespace orvel
