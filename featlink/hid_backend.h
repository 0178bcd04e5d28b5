// SPDX-License-Identifier: MIT
#pragma once
// A real keyboard through hidraw: feature reports and input reports with hidapi, the node
// found and watched through a DeviceDirectory (udev in the library).

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "featlink/device_backend.h"
#include "featlink/device_directory.h"

struct hid_device_;

namespace orvel::featlink {

class HidBackend final : public DeviceBackend {
  public:
    HidBackend(DeviceMatch match, std::unique_ptr<DeviceDirectory> directory);
    ~HidBackend() override;

    bool Open() override;
    void Close() override;
    bool SetFeature(std::span<const uint8_t> report) override;
    bool GetFeature(std::span<uint8_t> report) override;
    bool StartMonitor(DeviceListener& listener) override;
    void StopMonitor() override;

  private:
    void WatchNodes();
    void ReadInput();
    void HandleChange(const NodeChange& change);

    DeviceMatch match_;
    std::unique_ptr<DeviceDirectory> directory_;
    hid_device_* device_ = nullptr;

    DeviceListener* listener_ = nullptr;
    std::thread watcher_;
    std::thread reader_;
    int wakeFd_ = -1;
    int monitorFd_ = -1;

    // Shared by the two threads. Every listener call is made holding it, so presence and
    // events reach the listener in the order they happened.
    std::mutex lock_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::string keyboardPath_;         // the keyboard's node while it is there
    unsigned generation_ = 0;          // counts arrivals and removals
    unsigned failedGeneration_ = ~0u;  // the reader could not use this arrival's node
};

}  // namespace orvel::featlink
