// SPDX-License-Identifier: MIT
#pragma once
// The one seam between the six exported calls and a way of reaching the keyboard. A backend
// does no locking of its own for feature reports: FeatureLink serialises those calls.

#include <cstdint>
#include <span>

namespace orvel::featlink {

// What a backend's watch reports, from the backend's own thread, in the keyboard's order.
class DeviceListener {
  public:
    virtual ~DeviceListener() = default;
    virtual void OnDeviceEvent(uint16_t code, uint16_t value) = 0;
    virtual void OnPresence(bool arrived) = 0;
};

class DeviceBackend {
  public:
    virtual ~DeviceBackend() = default;

    // Opens (or reopens) the keyboard for feature reports.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // The whole report, byte 0 = report id. True when the keyboard accepted all of it.
    virtual bool SetFeature(std::span<const uint8_t> report) = 0;
    // report[0] holds the id on entry; on success the report is read into the span.
    virtual bool GetFeature(std::span<uint8_t> report) = 0;

    // Starts reporting changes after the present state: a keyboard that is there when the
    // watch starts is not announced. After StopMonitor returns the listener is not called.
    virtual bool StartMonitor(DeviceListener& listener) = 0;
    virtual void StopMonitor() = 0;
};

}  // namespace orvel::featlink
