// SPDX-License-Identifier: MIT
#pragma once
// The one datagram that carries a posted message between programs: three little-endian 64-bit
// fields, message number, wParam, lParam, 24 bytes in all. Message numbers are 32-bit; a
// datagram whose number does not fit, or of any other length, is not a message.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace orvel {

struct EndpointMessage {
    uint32_t msg = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;

    friend bool operator==(const EndpointMessage&, const EndpointMessage&) = default;
};

inline constexpr std::size_t kEndpointDatagramSize = 24;

std::array<std::byte, kEndpointDatagramSize> EncodeEndpointMessage(const EndpointMessage& m);

// nullopt for anything that is not exactly one well-formed message.
std::optional<EndpointMessage> DecodeEndpointMessage(std::span<const std::byte> datagram);

}  // namespace orvel
