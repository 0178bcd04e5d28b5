// SPDX-License-Identifier: MIT
#pragma once
// Where the keyboard keeps each ordinary key: the code at every position of its key matrix
// (a key map report is this image with some codes replaced; the agent and the simulated
// keyboard share it),
// and the order of the 104 keys in a profile's keyMap.

#include <array>
#include <cstdint>

#include "settings/record_defaults.h"

namespace orvel {

inline constexpr int kDeviceMatrixSize = 176;

// The code of each keyMap entry; the same as the factory key map.
inline constexpr const std::array<uint8_t, kOrdinaryKeyCount>& keyMapOrder = factoryKeyMap;

// 0 where no key is. Codes 98, 99, 9A, 9B, 9C and BE belong to no ordinary key and always go
// out as they stand.
// Rows of 16, as the matrix is laid out.
// clang-format off
inline constexpr std::array<uint8_t, kDeviceMatrixSize> deviceMatrix = {
    0x1B, 0, 0, 0, 0, 0, 0, 0, 0x07, 0, 0, 0, 0, 0, 0, 0,
    0x08, 0, 0, 0, 0, 0, 0, 0, 0x1D, 0, 0, 0, 0, 0, 0, 0,
    0x16, 0, 0, 0, 0, 0, 0, 0, 0x1A, 0, 0, 0, 0, 0, 0, 0,
    0xE2, 0, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0,
    0x14, 0, 0, 0, 0, 0, 0, 0, 0x21, 0, 0, 0, 0, 0, 0, 0,
    0x20, 0, 0, 0, 0, 0, 0, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0,
    0x1E, 0, 0, 0, 0, 0, 0, 0, 0xD1, 0x17, 0x0A, 0x06, 0x05, 0x19, 0x98, 0x2C,
    0x35, 0, 0, 0, 0x99, 0, 0, 0, 0xBE, 0, 0, 0x9A, 0, 0, 0, 0,
    0xE1, 0, 0x9B, 0, 0, 0, 0, 0, 0xE0, 0x9C, 0, 0, 0, 0, 0, 0,
    0x09, 0, 0, 0, 0, 0, 0, 0, 0x15, 0, 0, 0, 0, 0, 0, 0,
    0x23, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0, 0, 0x22, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

}  // namespace orvel
