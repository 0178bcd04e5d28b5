// SPDX-License-Identifier: MIT
// Any datagram either is refused or decodes to a message that encodes back to the same bytes.
#include <cstring>

#include "platform/endpoint_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::span(reinterpret_cast<const std::byte*>(data), size);
    auto m = orvel::DecodeEndpointMessage(bytes);
    if (!m) return 0;
    auto again = orvel::EncodeEndpointMessage(*m);
    if (size != again.size() || std::memcmp(again.data(), data, size) != 0) __builtin_trap();
    return 0;
}
