// SPDX-License-Identifier: MIT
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
    // Set once when the agent ends: a send under way stops at its next step, beyond what a
    // cancel cuts, so that the exit report is the last one and the end is not held up.
    std::atomic<int> ending{0};
};

}  // namespace orvel
