// SPDX-License-Identifier: MIT
// Any input report from the keyboard: an event is taken only from a report of the event id
// that holds one, and it is the report's bytes 1-2 and 3-4, little-endian.
#include <cstdint>

#include "featlink/event_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvel::featlink;
    auto event = DecodeEventReport(std::span(data, size));
    const bool isEvent = size >= kEventReportSize && data[0] == kEventReportId;
    if (event.has_value() != isEvent) __builtin_trap();
    if (event && (event->code != (data[1] | data[2] << 8) || event->value != (data[3] | data[4] << 8)))
        __builtin_trap();
    return 0;
}
