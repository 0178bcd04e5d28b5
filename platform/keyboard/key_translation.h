// SPDX-License-Identifier: MIT
#pragma once
// A Linux key event as the capture procedure's record: the layout's virtual key, the scan code
// and the extended and released flags.

#include <optional>

#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/mapped_layout.h"

namespace orvel {

// Empty for keys the tables have no place for: they are swallowed without a report.
std::optional<KeyEventRecord> TranslateLinuxKey(const MappedKeyboardLayout& layout,
                                                uint32_t linuxCode, bool released, uint32_t time);

// Hands one Linux key event to the capture procedure.
void DeliverLinuxKey(const MappedKeyboardLayout& layout, uint32_t linuxCode, bool released,
                     uint32_t time);

}  // namespace orvel
