// SPDX-License-Identifier: MIT
#pragma once
// The keyboard as the agent reaches it: the six functions of the device-access library, as a
// table. The program fills it from the loaded library; tests fill it with a fake. A table with
// any function missing is not usable, and then the agent sends nothing at all.

#include <cstdint>
#include <functional>

namespace orvel {

struct DeviceFunctions {
    // (window handle, event message, presence message)
    std::function<int(void*, uint32_t, uint32_t)> openDevMonitor;
    std::function<int()> openFeatureDevice;
    std::function<void()> closeFeatureDevice;
    std::function<void()> closeDevMonitor;
    // (report, length including the report ID) -> nonzero when accepted / read
    std::function<int(uint8_t*, int)> setFeature;
    std::function<int(uint8_t*, int)> getFeature;

    bool complete() const {
        return openDevMonitor && openFeatureDevice && closeFeatureDevice && closeDevMonitor &&
               setFeature && getFeature;
    }
};

}  // namespace orvel
