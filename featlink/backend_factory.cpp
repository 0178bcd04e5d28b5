// SPDX-License-Identifier: MIT
#include "featlink/backend_factory.h"

#include "featlink/hid_backend.h"
#include "featlink/sim_backend.h"
#include "featlink/udev_directory.h"

namespace orvel::featlink {

std::unique_ptr<DeviceBackend> MakeBackend(const FeatlinkConfig& config) {
    if (config.backend == BackendKind::Sim) return std::make_unique<SimBackend>();
    return std::make_unique<HidBackend>(config.match, std::make_unique<UdevDirectory>());
}

}  // namespace orvel::featlink
