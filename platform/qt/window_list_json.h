// SPDX-License-Identifier: MIT
#pragma once
// The list of a desktop's windows as our KWin script and GNOME Shell extension hand it over:
// a JSON array of {pid, app_id, title}. Entries out of shape give a window without a pid.

#include <QString>
#include <vector>

#include "platform/foreground_source.h"

namespace orvel {

std::vector<ForegroundWindow> ParseWindowListJson(const QString& json);

}  // namespace orvel
