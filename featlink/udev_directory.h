// SPDX-License-Identifier: MIT
#pragma once
// hidraw nodes as the system knows them: enumeration through hidapi (which asks udev and
// reads each node's report descriptor for its usage page), changes from a udev monitor on
// the "udev" source, whose events come once the node is ready to open.

#include <memory>

#include "featlink/device_directory.h"

struct udev;
struct udev_monitor;

namespace orvel::featlink {

class UdevDirectory final : public DeviceDirectory {
  public:
    UdevDirectory() = default;
    ~UdevDirectory() override;

    std::vector<HidNode> Enumerate() override;
    int OpenMonitor() override;
    std::optional<NodeChange> ReadChange() override;
    void CloseMonitor() override;

  private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

}  // namespace orvel::featlink
