// SPDX-License-Identifier: MIT
// Two properties of the profile JSON. Any bytes as a JSON file for from-json: an error or a
// profile, never a crash, and a profile that is accepted comes back the same through to-json.
// The same bytes taken as a profile file: to-json then from-json gives every byte back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "tools/orvel/profile_json.h"

namespace {

using orvel::tagPROFILE;
using orvel::tool::Json;

void CheckRoundTrip(const tagPROFILE& profile) {
    Json j = Json::parse(orvel::tool::ProfileToJson(profile).dump());
    auto back = std::make_unique<tagPROFILE>();
    orvel::tool::ProfileFromJson(j, *back);
    if (std::memcmp(back.get(), &profile, sizeof profile) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto profile = std::make_unique<tagPROFILE>();
    Json json = Json::parse(data, data + size, nullptr, false);
    if (!json.is_discarded()) {
        try {
            orvel::tool::ProfileFromJson(json, *profile);
            CheckRoundTrip(*profile);
        } catch (const orvel::tool::JsonInputError&) {
        }
    }
    std::memset(profile.get(), 0, sizeof *profile);
    std::memcpy(profile.get(), data, std::min(size, sizeof *profile));
    CheckRoundTrip(*profile);
    return 0;
}
