// SPDX-License-Identifier: MIT
#include "featlink/device_directory.h"

namespace orvel::featlink {

std::optional<HidNode> FindKeyboard(const std::vector<HidNode>& nodes, const DeviceMatch& match) {
    for (const auto& n : nodes) {
        if (n.vendorId != match.vendorId || n.productId != match.productId) continue;
        if (match.interfaceNumber >= 0 && n.interfaceNumber != match.interfaceNumber) continue;
        if (match.usagePage != 0 && n.usagePage != match.usagePage) continue;
        return n;
    }
    return std::nullopt;
}

}  // namespace orvel::featlink
