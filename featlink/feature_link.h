// SPDX-License-Identifier: MIT
#pragma once
// The state behind the six exported calls: the watch with its post target, and the feature
// device, whose calls may come from several threads and are serialised here.

#include <cstdint>
#include <memory>
#include <mutex>

#include "featlink/device_backend.h"
#include "featlink/featlink_post.h"

namespace orvel::featlink {

class FeatureLink : private DeviceListener {
  public:
    explicit FeatureLink(std::unique_ptr<DeviceBackend> backend);
    ~FeatureLink() override;
    FeatureLink(const FeatureLink&) = delete;
    FeatureLink& operator=(const FeatureLink&) = delete;

    bool OpenMonitor(const FeatlinkPostTarget& target, uint32_t eventMessage,
                     uint32_t presenceMessage);
    void CloseMonitor();
    bool OpenDevice();
    void CloseDevice();
    int SetFeature(const uint8_t* buffer, uint32_t length);
    int GetFeature(uint8_t* buffer, uint32_t length);

  private:
    void OnDeviceEvent(uint16_t code, uint16_t value) override;
    void OnPresence(bool arrived) override;
    void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam);

    std::unique_ptr<DeviceBackend> backend_;

    std::mutex monitorLock_;  // guards the fields below and the watch's start and stop
    bool monitoring_ = false;
    FeatlinkPostTarget target_{};
    uint32_t eventMessage_ = 0;
    uint32_t presenceMessage_ = 0;

    std::mutex postLock_;  // keeps posts in order and away from a closing watch
    bool posting_ = false;

    std::mutex deviceLock_;  // one feature report at a time
    bool open_ = false;
};

// Longest report the library passes on; anything longer is refused rather than cut.
inline constexpr uint32_t kMaxFeatureReport = 4096;

}  // namespace orvel::featlink
