// SPDX-License-Identifier: MIT
#pragma once
// The keyboard as kbdsim plays it: feature reports over one connection, events and presence
// over a second one that a thread of ours watches. A simulator that starts later, or quits,
// is seen as the keyboard arriving or leaving (the runtime folder is watched for its socket).

#include <atomic>
#include <thread>

#include "featlink/device_backend.h"

namespace orvel::featlink {

class SimBackend final : public DeviceBackend {
  public:
    SimBackend() = default;
    ~SimBackend() override;

    bool Open() override;
    void Close() override;
    bool SetFeature(std::span<const uint8_t> report) override;
    bool GetFeature(std::span<uint8_t> report) override;
    bool StartMonitor(DeviceListener& listener) override;
    void StopMonitor() override;

  private:
    void Watch();
    // Connects the watch and reads the simulator's present state; false when none runs.
    bool ConnectWatch(bool& present);
    void DropWatch();
    // A simulator that appeared is an arrival when its keyboard is plugged in.
    void AnnounceNewSimulator();

    int deviceFd_ = -1;

    DeviceListener* listener_ = nullptr;
    std::thread thread_;
    int wakeFd_ = -1;
    int inotifyFd_ = -1;
    int watchFd_ = -1;
    bool present_ = false;
};

}  // namespace orvel::featlink
