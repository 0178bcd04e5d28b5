// SPDX-License-Identifier: MIT
#pragma once
// The English language module as this build makes it, built into the programs: the texts a
// translation made for an earlier release lacks are shown from here, in English, rather than
// as empty places.

#include <cstdint>
#include <span>

namespace orvel {

// The bytes of lan-en.dll.
std::span<const uint8_t> BuiltInEnglishModule();

}  // namespace orvel
