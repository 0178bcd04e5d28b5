// SPDX-License-Identifier: MIT
#pragma once
// The skin files as this build ships them, built into the program: a skin made for an
// earlier release lacks the rectangles of controls added since, and each window takes those
// from here rather than make the controls without a size.

#include <string_view>

namespace orvel {

// The text of the shipped skin file `fileName` (kSkinConfig, ...); empty for another name.
std::string_view ShippedSkinText(std::string_view fileName);

}  // namespace orvel
