// SPDX-License-Identifier: MIT
#include "settings/record_defaults.h"

#include <algorithm>
#include <cstring>

namespace orvel {

void LoadKeyDefault(KeyEntry& entry, int k, const LanguageStrings& strings) {
    std::memset(&entry, 0, sizeof entry);
    const auto& row = programmableKeyDefaults[k];
    entry.lastKeyIndex = 1;
    entry.functionKind = row.functionKind;
    entry.functionGroup = row.functionGroup;
    entry.keyCode1 = row.keyCode1;
    entry.keyCode2 = row.keyCode2;
    entry.displayName.assign(strings.LoadString(kDefaultKeyCaptionString + k));
}

void LoadProfileDefaults(tagPROFILE& profile, const LanguageStrings& strings) {
    profile.profileName.clear();
    profile.linkedProgram.clear();
    std::copy(factoryKeyMap.begin(), factoryKeyMap.end(), profile.keyMap);
    profile.stateFlag = 1;
    std::memset(profile.keys, 0, sizeof profile.keys);
    for (int k = 0; k < kProgrammableKeyCount; ++k) LoadKeyDefault(profile.keys[k], k, strings);
}

void MakeDefaultRecord(SettingsRecord& record, const LanguageStrings& strings) {
    std::memset(&record, 0, sizeof record);
    record.currentProfile = 0;
    record.reservedA = 4;
    record.reservedB = 1;
    for (auto& p : record.presetIndex) p = 0;
    for (auto& profile : record.profiles) LoadProfileDefaults(profile, strings);
}

}  // namespace orvel
