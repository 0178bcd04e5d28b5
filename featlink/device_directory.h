// SPDX-License-Identifier: MIT
#pragma once
// The seam over the system's device database: which hidraw nodes exist and when one comes or
// goes. The real one is udev; tests give a directory of their own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "featlink/featlink_config.h"

namespace orvel::featlink {

struct HidNode {
    std::string path;  // the node to open, e.g. /dev/hidraw3
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int interfaceNumber = -1;
    uint16_t usagePage = 0;
};

struct NodeChange {
    enum Kind { Added, Removed } kind;
    std::string path;
};

class DeviceDirectory {
  public:
    virtual ~DeviceDirectory() = default;
    virtual std::vector<HidNode> Enumerate() = 0;
    // Starts watching; the returned descriptor becomes readable when a change is waiting.
    // -1 when no watch is possible.
    virtual int OpenMonitor() = 0;
    // The next waiting change, nullopt when none (or one that is not a hidraw node).
    virtual std::optional<NodeChange> ReadChange() = 0;
    virtual void CloseMonitor() = 0;
};

// The first node that is the configured keyboard.
std::optional<HidNode> FindKeyboard(const std::vector<HidNode>& nodes, const DeviceMatch& match);

}  // namespace orvel::featlink
