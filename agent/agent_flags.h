#pragma once
// The three words the window thread and the worker share. The window thread writes
// deviceState and sets cancelSend; the worker writes workerBusy and clears cancelSend when a
// job starts.

#include <atomic>

namespace orvel {

enum DeviceState : int {
    kDeviceNotOpened = 0,
    kDevicePresent = 1,
    kDeviceRemoved = 2,
};

struct AgentFlags {
    std::atomic<int> deviceState{kDeviceNotOpened};
    std::atomic<int> workerBusy{0};
    std::atomic<int> cancelSend{0};
};

}  // namespace orvel
