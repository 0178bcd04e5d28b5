// SPDX-License-Identifier: MIT
#include "tools/kbdsim/state_format.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "tools/kbdsim/report_decode.h"

namespace orvel::kbdsim {

namespace {

std::string Hex(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", v & 0xFF);
    return text;
}

std::string Quoted(const std::string& name) {
    std::string out = "\"";
    for (unsigned char c : name) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += char(c);
        } else {
            out += "\\x" + Hex(c);
        }
    }
    return out + "\"";
}

std::string EventText(const DecodedMacroEvent& e) {
    return std::string(e.released ? "release " : "press ") + CodeName(e.code) + ", then " +
           std::to_string(e.delayMs) + " ms";
}

void MacroText(std::string& out, const StoredMacro& m) {
    out += "    slot " + std::to_string(m.slot) + " " + Quoted(m.name) + ", repeat " +
           std::to_string(m.repeat) + ", " + std::to_string(m.statedPairs) + " pairs";
    if (m.statedPairs > int(m.pairs.size()))
        out += " (" + std::to_string(m.pairs.size()) + " sent)";
    out += "\n";
    for (const auto& e : DecodeMacroEvents(m.pairs)) out += "      " + EventText(e) + "\n";
}

void ProfileText(std::string& out, const KeyboardState& state, int p) {
    const auto& profile = state.profiles[p];
    out += "profile " + std::to_string(p + 1) + ":\n";
    if (!profile.matrix) {
        out += "  key map: not received\n";
    } else {
        auto diffs = KeyMapDifferences(*profile.matrix);
        out += diffs.empty() ? "  key map: factory\n" : "  key map:\n";
        for (const auto& d : diffs)
            out += "    " + CodeName(d.factoryCode) + " -> " + CodeName(d.code) + " (position " +
                   std::to_string(d.matrixPosition) + ")\n";
    }
    if (!profile.keys) {
        out += "  key functions: not received\n";
    } else {
        out += "  key functions:\n";
        for (int j = 0; j < kProgrammableKeys; ++j)
            out += "    key " + std::to_string(j + 1) + ": " +
                   DescribeKeyFunction((*profile.keys)[j]).text + "\n";
    }
    bool any = false;
    for (const auto& [slot, macro] : state.macros) {
        if (macro.profile != p) continue;
        if (!any) out += "  macros:\n";
        any = true;
        MacroText(out, macro);
    }
}

}  // namespace

std::string FormatStateText(const KeyboardState& state, bool plugged) {
    std::string out = plugged ? "plugged in\n" : "unplugged\n";
    out += "current profile: " +
           (state.currentProfile ? std::to_string(*state.currentProfile + 1) : "not received") +
           "\n";
    out += "link state: " + (state.linkState ? Hex(*state.linkState) : "not received") + "\n";
    for (int p = 0; p < kProfiles; ++p) ProfileText(out, state, p);
    return out;
}

std::string FormatStateJson(const KeyboardState& state, bool plugged) {
    using nlohmann::json;
    json root;
    root["plugged"] = plugged;
    root["currentProfile"] = state.currentProfile ? json(*state.currentProfile) : json(nullptr);
    root["linkState"] = state.linkState ? json(*state.linkState) : json(nullptr);
    json profiles = json::array();
    for (int p = 0; p < kProfiles; ++p) {
        const auto& profile = state.profiles[p];
        json jp;
        jp["index"] = p;
        if (profile.matrix) {
            json diffs = json::array();
            for (const auto& d : KeyMapDifferences(*profile.matrix))
                diffs.push_back({{"position", d.matrixPosition},
                                 {"factoryCode", d.factoryCode},
                                 {"code", d.code},
                                 {"key", CodeName(d.factoryCode)},
                                 {"sends", CodeName(d.code)}});
            jp["keyMap"] = diffs;
        } else {
            jp["keyMap"] = nullptr;
        }
        if (profile.keys) {
            json keys = json::array();
            for (int j = 0; j < kProgrammableKeys; ++j) {
                const auto& bytes = (*profile.keys)[j];
                auto d = DescribeKeyFunction(bytes);
                json jk{{"key", j},
                        {"kind", d.kind},
                        {"text", d.text},
                        {"bytes", std::vector<int>(bytes.begin(), bytes.end())}};
                if (!d.codes.empty()) jk["codes"] = d.codes;
                if (d.slot) jk["slot"] = *d.slot;
                keys.push_back(jk);
            }
            jp["keyFunctions"] = keys;
        } else {
            jp["keyFunctions"] = nullptr;
        }
        json macros = json::array();
        for (const auto& [slot, m] : state.macros) {
            if (m.profile != p) continue;
            json events = json::array();
            for (const auto& e : DecodeMacroEvents(m.pairs))
                events.push_back({{"code", e.code},
                                  {"key", CodeName(e.code)},
                                  {"action", e.released ? "release" : "press"},
                                  {"delayMs", e.delayMs}});
            json pairs = json::array();
            for (const auto& pr : m.pairs) pairs.push_back({pr.timing, pr.code});
            // Names are bytes in the system's code page; invalid UTF-8 is replaced on output.
            macros.push_back({{"slot", slot},
                              {"name", m.name},
                              {"repeat", m.repeat},
                              {"pairCount", m.statedPairs},
                              {"pairs", pairs},
                              {"events", events}});
        }
        jp["macros"] = macros;
        profiles.push_back(jp);
    }
    root["profiles"] = profiles;
    return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace orvel::kbdsim
