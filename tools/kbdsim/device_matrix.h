#pragma once
// The keyboard's key matrix: the code at each of its 176 positions, 0 where no key is. A key
// map arrives as this image with some codes replaced.

#include <array>
#include <cstdint>

namespace orvel::kbdsim {

// Rows of 16 positions.
// clang-format off
inline constexpr std::array<uint8_t, 176> kDeviceMatrix = {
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

}  // namespace orvel::kbdsim
