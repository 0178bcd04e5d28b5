// SPDX-License-Identifier: MIT
#pragma once
// The one place where the assignment dialog's four child pages are made.

#include <array>
#include <filesystem>
#include <functional>

#include "config/assign/assign_page.h"
#include "config/assign/core/assign_model.h"
#include "settings/macro_library.h"

namespace orvel {

using AssignPages = std::array<AssignChildPage*, kAssignPageCount>;  // indexed by AssignPage

// Each page is a child of `parent` built from its own skin in `skinFolder`.
using AssignPageFactory = std::function<AssignPages(AssignPageHost& host, QWidget* parent,
                                                    const std::filesystem::path& skinFolder)>;

AssignPages CreateAssignPages(AssignPageHost& host, QWidget* parent,
                              const std::filesystem::path& skinFolder);
// The same, the macro page choosing from `macros` (above: from no macros).
AssignPages CreateAssignPagesWithMacros(AssignPageHost& host, QWidget* parent,
                                        const std::filesystem::path& skinFolder,
                                        const MacroLibrary& macros);

}  // namespace orvel
