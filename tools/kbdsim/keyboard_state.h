// SPDX-License-Identifier: MIT
#pragma once
// What the keyboard holds after the feature reports it has received: the reports decoded
// back into profiles, key functions, key maps and macros.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvel::kbdsim {

inline constexpr int kProfiles = 5;
inline constexpr int kProgrammableKeys = 20;
inline constexpr int kMatrixSize = 176;
inline constexpr int kMacroPairsSent = 50;

using KeyFunctionBytes = std::array<uint8_t, 5>;

struct MacroPair {
    uint8_t timing;
    uint8_t code;
};

struct StoredMacro {
    int profile = 0;
    int slot = 0;  // 1..100
    int repeat = 0;
    std::string name;              // the name field up to its first NUL, as bytes
    int statedPairs = 0;           // what the report says; more than 50 when pairs were cut
    std::vector<MacroPair> pairs;  // the pairs the report carried
};

struct ProfileState {
    std::optional<std::array<uint8_t, kMatrixSize>> matrix;
    std::optional<std::array<KeyFunctionBytes, kProgrammableKeys>> keys;
};

struct KeyboardState {
    std::optional<int> currentProfile;
    std::optional<int> linkState;
    std::array<ProfileState, kProfiles> profiles;
    std::map<int, StoredMacro> macros;  // by slot
};

enum class ReportVerdict {
    Applied,
    UnknownId,  // a report the keyboard does not know: accepted, nothing changes
    Malformed,  // a known id with the wrong length or a field out of range: nothing changes
};

ReportVerdict ApplyReport(KeyboardState& state, std::span<const uint8_t> report);

}  // namespace orvel::kbdsim
