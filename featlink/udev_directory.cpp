// SPDX-License-Identifier: MIT
#include "featlink/udev_directory.h"

#include <hidapi/hidapi.h>
#include <libudev.h>

#include <cstring>

namespace orvel::featlink {

UdevDirectory::~UdevDirectory() {
    CloseMonitor();
}

std::vector<HidNode> UdevDirectory::Enumerate() {
    std::vector<HidNode> nodes;
    hid_device_info* list = hid_enumerate(0, 0);
    for (auto* d = list; d; d = d->next) {
        if (!d->path) continue;
        nodes.push_back({d->path, d->vendor_id, d->product_id, d->interface_number, d->usage_page});
    }
    hid_free_enumeration(list);
    return nodes;
}

int UdevDirectory::OpenMonitor() {
    CloseMonitor();
    udev_ = udev_new();
    if (!udev_) return -1;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_ ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        CloseMonitor();
        return -1;
    }
    return udev_monitor_get_fd(monitor_);
}

std::optional<NodeChange> UdevDirectory::ReadChange() {
    if (!monitor_) return std::nullopt;
    while (udev_device* dev = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(dev);
        const char* node = udev_device_get_devnode(dev);
        std::optional<NodeChange> change;
        if (action && node && std::strcmp(action, "add") == 0)
            change = NodeChange{NodeChange::Added, node};
        else if (action && node && std::strcmp(action, "remove") == 0)
            change = NodeChange{NodeChange::Removed, node};
        udev_device_unref(dev);
        if (change) return change;
    }
    return std::nullopt;
}

void UdevDirectory::CloseMonitor() {
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
    monitor_ = nullptr;
    udev_ = nullptr;
}

}  // namespace orvel::featlink
