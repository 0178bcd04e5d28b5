// SPDX-License-Identifier: MIT
#include <string>

#include "tools/orvel/library_json.h"
#include "tools/orvel/utf_text.h"

namespace orvel::tool {
namespace {

// Flags as a string of 0 and 1 (other values as '?'), one character per flag.
template <std::size_t N>
std::string FlagString(const int32_t (&flags)[N]) {
    std::string s;
    for (int32_t f : flags) s += f == 0 ? '0' : f == 1 ? '1' : '?';
    return s;
}

Json Ints(const int32_t* v, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

std::string KeySummary(const KeyEntry& e, int k) {
    Json j = KeyEntryToJson(e, k);
    std::string s = j["function"].get<std::string>();
    if (j.contains("sends")) {
        const Json& sends = j["sends"];
        std::string keys;
        if (sends.is_array()) {
            for (const auto& c : sends) {
                keys += (keys.empty() ? "" : "+") +
                        (c.is_string() ? c.get<std::string>() : "#" + std::to_string(c.get<int>()));
            }
        } else {
            keys = sends.is_string() ? sends.get<std::string>()
                                     : "#" + std::to_string(sends.get<int>());
        }
        s += " " + keys;
    }
    if (j.contains("media")) s += " " + j["media"].dump();
    if (j.contains("functionKind")) {
        s += " kind " + j["functionKind"].dump() + " group " + j["functionGroup"].dump();
    }
    if (j.contains("name")) {
        s += " " + j["name"].dump() + " x" + std::to_string(e.macroRepeat) + ", " +
             std::to_string(j["events"].size()) + " events";
    } else {
        s += ", caption " + j["displayName"].dump();
    }
    return s;
}

}  // namespace

Json SettingsToJson(const SettingsRecord& r, std::size_t bytesRead) {
    Json j;
    if (bytesRead < kSettingsRecordSize) {
        j["bytesRead"] = bytesRead;
        j["note"] = "shorter than a settings record; the rest is shown as zero";
    }
    j["currentProfile"] = r.currentProfile;
    j["reservedA"] = r.reservedA;
    j["reservedB"] = r.reservedB;
    j["presetIndex"] = Ints(r.presetIndex, 4);
    Json flags;
    Json keyChanged = Json::array();
    for (const auto& p : r.keyChanged) keyChanged.push_back(FlagString(p));
    flags["keyChanged"] = keyChanged;
    flags["settingsChanged"] = FlagString(r.settingsChanged);
    flags["profileSwitched"] = r.profileSwitched;
    flags["keyMapChanged"] = FlagString(r.keyMapChanged);
    flags["blockBChanged"] = FlagString(r.blockBChanged);
    flags["importedProfile"] = FlagString(r.importedProfile);
    flags["stateWordChanged"] = r.stateWordChanged;
    flags["spareChanged"] = FlagString(r.spareChanged);
    flags["pairChanged"] = FlagString(r.pairChanged);
    j["flags"] = flags;

    Json profiles = Json::array();
    for (int p = 0; p < kProfileCount; ++p) {
        const tagPROFILE& profile = r.profiles[p];
        Json keys = Json::array();
        for (int k = 0; k < kProgrammableKeyCount; ++k) {
            keys.push_back(std::to_string(k + 1) + ": " + KeySummary(profile.keys[k], k));
        }
        profiles.push_back({{"profile", p + 1},
                            {"name", ToUtf8(profile.profileName.str())},
                            {"linkedProgram", ToUtf8(profile.linkedProgram.str())},
                            {"keyMap", KeyMapChangesToJson(profile.keyMap)},
                            {"keys", keys}});
    }
    j["profiles"] = profiles;
    return j;
}

}  // namespace orvel::tool
