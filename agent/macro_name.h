// SPDX-License-Identifier: MIT
#pragma once
// A macro's display name as the keyboard stores it: single-byte Western (Windows-1252) text,
// combining accents folded into the precomposed letter where one exists, characters without a
// single-byte form written as '?', and cut to the field's size.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvel {

// At most `maxBytes` bytes, no terminator. Each UTF-16 character (a surrogate pair counts as
// one) gives one byte, so any cut falls between characters.
std::string MacroNameBytes(std::u16string_view name, std::size_t maxBytes);

}  // namespace orvel
