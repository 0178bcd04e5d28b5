// SPDX-License-Identifier: MIT
#pragma once
// What featlink takes from the simulator's packets (sim_wire.h): every check of a packet's
// kind, length and flags in one place, so that nothing the simulator sends is read past its
// end or taken for something it is not.

#include <cstdint>
#include <optional>
#include <span>

namespace orvel::featlink {

// 'O' 1: the device is open.
bool IsOpenAccepted(std::span<const uint8_t> packet);
// 'S' 1: the feature report was accepted.
bool IsSetAccepted(std::span<const uint8_t> packet);
// 'G' 1 followed by exactly report.size() bytes, which are copied into `report`; anything
// else leaves `report` as it was and gives false.
bool TakeGetReply(std::span<const uint8_t> packet, std::span<uint8_t> report);
// 'P' present: whether the keyboard is plugged in.
std::optional<bool> DecodePresence(std::span<const uint8_t> packet);

// What the watch connection reports.
struct SimNotice {
    enum Kind { Event, Presence } kind;
    uint16_t code = 0;
    uint16_t value = 0;
    bool present = false;
};
// 'E' code(2) value(2), or 'P' present(1); nullopt for anything else.
std::optional<SimNotice> DecodeSimNotice(std::span<const uint8_t> packet);

}  // namespace orvel::featlink
