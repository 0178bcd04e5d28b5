// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "featlink/device_backend.h"
#include "featlink/featlink_config.h"

namespace orvel::featlink {

std::unique_ptr<DeviceBackend> MakeBackend(const FeatlinkConfig& config);

}  // namespace orvel::featlink
