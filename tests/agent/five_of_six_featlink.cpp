// SPDX-License-Identifier: MIT
// A device library that lacks GetFeature: the agent must refuse to use it.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) int Open_DevMonitor(void*, uint32_t, uint32_t) {
    return 1;
}
__attribute__((visibility("default"))) int Open_FeatureDevice() {
    return 1;
}
__attribute__((visibility("default"))) void Close_FeatureDevice() {}
__attribute__((visibility("default"))) void Close_DevMonitor() {}
__attribute__((visibility("default"))) int SetFeature(const uint8_t*, uint32_t) {
    return 1;
}
}
