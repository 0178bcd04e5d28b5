// SPDX-License-Identifier: MIT
#pragma once
// Where and how large the drop-down list of macros opens.

#include <algorithm>
#include <cstddef>

namespace orvel {

// Kinds of list; only the macro list has rows.
inline constexpr int kMacroListKind = 3;

inline constexpr int kDropDownMaxVisibleRows = 10;
inline constexpr int kDropDownRowPitch = 24;
inline constexpr int kMacroPageListWidth = 244;
inline constexpr int kMacroManagerListWidth = 226;

inline int DropDownVisibleRows(std::size_t macroCount) {
    return int(std::min<std::size_t>(macroCount, kDropDownMaxVisibleRows));
}

inline int DropDownHeight(int visibleRows) {
    return visibleRows * kDropDownRowPitch;
}

}  // namespace orvel
