// SPDX-License-Identifier: MIT
#include "tools/kbdsim/keyboard_state.h"

#include <algorithm>

namespace orvel::kbdsim {

namespace {

// Report ids and lengths, the byte that repeats the length where there is one.
constexpr uint8_t kSyncBegin = 0x04, kProfileSelect = 0x05, kKeyMap = 0x06, kKeyFunctions = 0x08,
                  kMacro = 0x09, kLinkState = 0x10;
constexpr std::size_t kSyncBeginSize = 8, kLinkStateSize = 8, kProfileSelectSize = 4,
                      kKeyMapSize = 240, kKeyFunctionsSize = 104, kMacroSize = 130;
constexpr std::size_t kMatrixOffset = 64, kKeysOffset = 4, kNameOffset = 5, kNameSize = 24,
                      kPairCountOffset = 29, kPairsOffset = 30;

bool IsProfile(uint8_t p) {
    return p < kProfiles;
}

ReportVerdict ApplyMacro(KeyboardState& state, std::span<const uint8_t> r) {
    const uint8_t p = r[2], slot = r[3];
    if (r[1] != kMacroSize || !IsProfile(p) || slot < 1 || slot > kProfiles * kProgrammableKeys)
        return ReportVerdict::Malformed;
    StoredMacro macro;
    macro.profile = p;
    macro.slot = slot;
    macro.repeat = r[4];
    auto name = r.subspan(kNameOffset, kNameSize);
    macro.name.assign(name.begin(), std::find(name.begin(), name.end(), 0));
    macro.statedPairs = r[kPairCountOffset];
    const int carried = std::min(macro.statedPairs, kMacroPairsSent);
    for (int k = 0; k < carried; ++k)
        macro.pairs.push_back({r[kPairsOffset + 2 * k], r[kPairsOffset + 2 * k + 1]});
    state.macros[slot] = std::move(macro);
    return ReportVerdict::Applied;
}

}  // namespace

ReportVerdict ApplyReport(KeyboardState& state, std::span<const uint8_t> r) {
    if (r.empty()) return ReportVerdict::Malformed;
    switch (r[0]) {
        case kSyncBegin:
            if (r.size() != kSyncBeginSize || !IsProfile(r[1]) || r[2] != 0xFF)
                return ReportVerdict::Malformed;
            state.currentProfile = r[1];
            return ReportVerdict::Applied;
        case kLinkState:
            if (r.size() != kLinkStateSize || r[1] != kLinkStateSize)
                return ReportVerdict::Malformed;
            state.linkState = r[2];
            return ReportVerdict::Applied;
        case kProfileSelect:
            if (r.size() != kProfileSelectSize || r[1] != kProfileSelectSize || !IsProfile(r[2]))
                return ReportVerdict::Malformed;
            state.currentProfile = r[2];
            return ReportVerdict::Applied;
        case kKeyMap: {
            if (r.size() != kKeyMapSize || r[1] != kKeyMapSize || !IsProfile(r[2]))
                return ReportVerdict::Malformed;
            auto& matrix = state.profiles[r[2]].matrix.emplace();
            std::copy_n(r.begin() + kMatrixOffset, kMatrixSize, matrix.begin());
            return ReportVerdict::Applied;
        }
        case kKeyFunctions: {
            if (r.size() != kKeyFunctionsSize || r[1] != kKeyFunctionsSize || !IsProfile(r[2]))
                return ReportVerdict::Malformed;
            auto& keys = state.profiles[r[2]].keys.emplace();
            for (int j = 0; j < kProgrammableKeys; ++j)
                std::copy_n(r.begin() + kKeysOffset + 5 * j, 5, keys[j].begin());
            return ReportVerdict::Applied;
        }
        case kMacro:
            if (r.size() != kMacroSize) return ReportVerdict::Malformed;
            return ApplyMacro(state, r);
        default:
            return ReportVerdict::UnknownId;
    }
}

}  // namespace orvel::kbdsim
