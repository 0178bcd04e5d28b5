// SPDX-License-Identifier: MIT
#include "featlink/sim_replies.h"

#include <cstring>

#include "featlink/sim_wire.h"

namespace orvel::featlink {

bool IsOpenAccepted(std::span<const uint8_t> packet) {
    return packet.size() == 2 && packet[0] == simwire::kOpen && packet[1] == 1;
}

bool IsSetAccepted(std::span<const uint8_t> packet) {
    return packet.size() == 2 && packet[0] == simwire::kSet && packet[1] == 1;
}

bool TakeGetReply(std::span<const uint8_t> packet, std::span<uint8_t> report) {
    if (packet.size() != report.size() + 2 || packet[0] != simwire::kGet || packet[1] != 1)
        return false;
    if (!report.empty()) std::memcpy(report.data(), packet.data() + 2, report.size());
    return true;
}

std::optional<bool> DecodePresence(std::span<const uint8_t> packet) {
    if (packet.size() != 2 || packet[0] != simwire::kPresence) return std::nullopt;
    return packet[1] == 1;
}

std::optional<SimNotice> DecodeSimNotice(std::span<const uint8_t> packet) {
    if (packet.size() == 5 && packet[0] == simwire::kEvent) {
        SimNotice n{SimNotice::Event};
        n.code = uint16_t(packet[1] | packet[2] << 8);
        n.value = uint16_t(packet[3] | packet[4] << 8);
        return n;
    }
    if (auto present = DecodePresence(packet)) {
        SimNotice n{SimNotice::Presence};
        n.present = *present;
        return n;
    }
    return std::nullopt;
}

}  // namespace orvel::featlink
