// SPDX-License-Identifier: MIT
#pragma once
// English names of the one-byte key codes as the keyboard receives them.

#include <cstdint>
#include <string>

namespace orvel::kbdsim {

// "A", "Left Ctrl", "F2"; a code without a name gives "code 0xNN".
std::string KeyName(uint8_t code);

}  // namespace orvel::kbdsim
