// SPDX-License-Identifier: MIT
#include "config/core/macro_store.h"

namespace orvel {

MacroStore::~MacroStore() {
    // A window closed before its library was used still lets the reading end cleanly.
    if (loading_.valid()) loading_.wait();
}

void MacroStore::BeginLoad() {
    FinishLoad();
    loading_ = std::async(std::launch::async, [this] { LoadMacroLibrary(library_, path); });
}

void MacroStore::Load() {
    if (loading_.valid()) return;
    LoadMacroLibrary(library_, path);
}

MacroLibrary& MacroStore::library() {
    FinishLoad();
    return library_;
}

void MacroStore::FinishLoad() {
    // get() hands over the list the thread built, or what it threw.
    if (loading_.valid()) loading_.get();
}

}  // namespace orvel
