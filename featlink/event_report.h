// SPDX-License-Identifier: MIT
#pragma once
// The input report by which the keyboard tells an event: report id, then the event code and
// the event value, each 16 bits little-endian. Longer reports carry padding after them.

#include <cstdint>
#include <optional>
#include <span>

namespace orvel::featlink {

inline constexpr uint8_t kEventReportId = 0x20;
inline constexpr std::size_t kEventReportSize = 5;

struct DeviceEvent {
    uint16_t code;
    uint16_t value;
};

// nullopt for a report of another id or one too short to hold an event.
std::optional<DeviceEvent> DecodeEventReport(std::span<const uint8_t> report);

}  // namespace orvel::featlink
