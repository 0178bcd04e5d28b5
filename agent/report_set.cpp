// SPDX-License-Identifier: MIT
#include "agent/report_set.h"

namespace orvel {

ReportSet ReportSet::FromFlags(const SettingsRecord& record) {
    ReportSet set;
    set.profileSelect = record.profileSwitched == 1;
    for (int p = 0; p < kProfileCount; ++p) {
        set.keyMap[p] = record.keyMapChanged[p] != 0;
        for (int j = 0; j < kProgrammableKeyCount; ++j) {
            if (record.keyChanged[p][j] != 1) continue;
            set.keyFunctions[p] = true;
            set.macro[p][j] = true;
        }
    }
    return set;
}

ReportSet ReportSet::Everything() {
    ReportSet set;
    set.syncBegin = set.profileSelect = set.linkSynced = true;
    for (int p = 0; p < kProfileCount; ++p) {
        set.keyMap[p] = set.keyFunctions[p] = true;
        for (bool& m : set.macro[p]) m = true;
    }
    return set;
}

void ReportSet::Add(const ReportSet& other) {
    syncBegin |= other.syncBegin;
    profileSelect |= other.profileSelect;
    linkSynced |= other.linkSynced;
    for (int p = 0; p < kProfileCount; ++p) {
        keyMap[p] |= other.keyMap[p];
        keyFunctions[p] |= other.keyFunctions[p];
        for (int j = 0; j < kProgrammableKeyCount; ++j) macro[p][j] |= other.macro[p][j];
    }
}

bool ReportSet::empty() const {
    if (syncBegin || profileSelect || linkSynced) return false;
    for (int p = 0; p < kProfileCount; ++p) {
        if (keyMap[p] || keyFunctions[p]) return false;
        for (bool m : macro[p])
            if (m) return false;
    }
    return true;
}

}  // namespace orvel
