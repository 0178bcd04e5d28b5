// SPDX-License-Identifier: MIT
#include "featlink/event_report.h"

namespace orvel::featlink {

std::optional<DeviceEvent> DecodeEventReport(std::span<const uint8_t> report) {
    if (report.size() < kEventReportSize || report[0] != kEventReportId) return std::nullopt;
    return DeviceEvent{uint16_t(report[1] | report[2] << 8), uint16_t(report[3] | report[4] << 8)};
}

}  // namespace orvel::featlink
