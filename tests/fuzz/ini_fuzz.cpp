// SPDX-License-Identifier: MIT
// Any bytes as an INI file: lookups and a rewrite must neither crash nor read out of bounds,
// and a rewritten file must read back with the same values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    orvel::IniFile ini = orvel::IniFile::Parse(text);
    for (const char* section : {"Macros", "SCREEN", "BUTTONPOS", "OSDData"}) {
        for (const auto& key : ini.Keys(section)) {
            std::string value = ini.GetString(section, key);
            (void)ini.GetInt(section, key, 0);
            (void)ini.GetStruct(section, key, 408);
            orvel::IniFile again = orvel::IniFile::Parse(ini.Serialize());
            if (again.GetString(section, key) != value) __builtin_trap();
        }
    }
    return 0;
}
