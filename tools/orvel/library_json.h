// SPDX-License-Identifier: MIT
#pragma once
// Read-only JSON views of the macro library and of the settings record.

#include <cstddef>

#include "settings/macro_library.h"
#include "settings/settings_record.h"
#include "tools/orvel/profile_json.h"

namespace orvel::tool {

// [{index, name, repeat, eventCount, events}] in library order.
Json MacroLibraryToJson(const MacroLibrary& library);

// The header (current profile, the words beside it, every change flag) and a summary of each
// profile. `bytesRead` below the record's size is reported: the rest was read as zero.
Json SettingsToJson(const SettingsRecord& record, std::size_t bytesRead);

}  // namespace orvel::tool
