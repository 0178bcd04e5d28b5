// SPDX-License-Identifier: MIT
#pragma once
// The bytes of a profile that its readable fields do not give, as patches over the profile
// built from those fields: one per field that differs, from its first to its last differing
// byte, named after the field for the reader (the name is not needed to apply it).

#include "settings/settings_record.h"
#include "tools/orvel/json_input.h"

namespace orvel::tool {

Json Patches(const tagPROFILE& want, const tagPROFILE& built);
void ApplyPatches(const Json& v, const std::string& path, tagPROFILE& p);

}  // namespace orvel::tool
