// SPDX-License-Identifier: MIT
#include "platform/endpoint_wire.h"

namespace orvel {
namespace {

void PutU64(std::byte* out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out[i] = std::byte((v >> (8 * i)) & 0xFF);
}

uint64_t GetU64(const std::byte* in) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(in[i]) << (8 * i);
    return v;
}

}  // namespace

std::array<std::byte, kEndpointDatagramSize> EncodeEndpointMessage(const EndpointMessage& m) {
    std::array<std::byte, kEndpointDatagramSize> out{};
    PutU64(out.data(), m.msg);
    PutU64(out.data() + 8, m.wParam);
    PutU64(out.data() + 16, uint64_t(m.lParam));
    return out;
}

std::optional<EndpointMessage> DecodeEndpointMessage(std::span<const std::byte> datagram) {
    if (datagram.size() != kEndpointDatagramSize) return std::nullopt;
    uint64_t msg = GetU64(datagram.data());
    if (msg > UINT32_MAX) return std::nullopt;
    EndpointMessage m;
    m.msg = uint32_t(msg);
    m.wParam = GetU64(datagram.data() + 8);
    m.lParam = int64_t(GetU64(datagram.data() + 16));
    return m;
}

}  // namespace orvel
