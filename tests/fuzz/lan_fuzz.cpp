// SPDX-License-Identifier: MIT
// Any bytes as a language module: reading must neither crash nor read out of bounds, and no
// text may come back longer than a lookup allows.
#include <cstddef>
#include <cstdint>
#include <span>

#include "skin/language_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orvel::LanguageModule module = orvel::LanguageModule::Parse(std::span(data, size));
    for (int id : module.Ids()) {
        if (module.LoadString(id).size() > orvel::kLanguageTextMax) __builtin_trap();
        if (id < 0 || id > 65535) __builtin_trap();
    }
    return 0;
}
