// SPDX-License-Identifier: MIT
#pragma once
// The feature reports the agent writes to the keyboard, and the status read, encoded from the
// settings record. Every report has its fixed length; byte 0 is the report ID.

#include <array>
#include <cstdint>
#include <vector>

#include "settings/settings_record.h"

namespace orvel {

inline constexpr int kSyncBeginLength = 8;
inline constexpr int kLinkStateLength = 8;
inline constexpr int kProfileSelectLength = 4;
inline constexpr int kKeyMapLength = 240;
inline constexpr int kKeyFunctionLength = 104;
inline constexpr int kMacroLength = 130;
inline constexpr int kStatusReadLength = 3;
inline constexpr int kStatusBufferSize = 100;

inline constexpr uint8_t kLinkStateSynced = 0x01;
inline constexpr uint8_t kLinkStateExit = 0x00;

inline constexpr uint8_t kStatusDone = 1;
inline constexpr uint8_t kStatusBusy = 3;

// Most macro pairs one report holds, and most long-delay pairs one macro gets.
inline constexpr int kMacroPairCapacity = 50;
inline constexpr int kMacroLongDelayPairLimit = 10;
inline constexpr int kMacroNameBytes = 23;

using Report = std::vector<uint8_t>;

Report EncodeSyncBegin(const SettingsRecord& record);
Report EncodeLinkState(uint8_t state);
Report EncodeProfileSelect(const SettingsRecord& record);
Report EncodeKeyMap(const SettingsRecord& record, int p);
Report EncodeKeyFunctions(const SettingsRecord& record, int p);
// Empty when key j of profile p holds no macro: nothing is sent for it.
Report EncodeMacro(const SettingsRecord& record, int p, int j);

// The five bytes of one programmable key in the key-function report.
std::array<uint8_t, 5> EncodeKeyFunction(const KeyEntry& entry, int p, int j);

// The macro slot a key's macro lives in on the keyboard: 1 (profile 0, key 0) to 100.
inline constexpr uint8_t MacroSlot(int p, int j) {
    return uint8_t(p * kProgrammableKeyCount + j + 1);
}

}  // namespace orvel
