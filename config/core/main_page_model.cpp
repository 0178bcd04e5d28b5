// SPDX-License-Identifier: MIT
#include "config/core/main_page_model.h"

#include <algorithm>

#include "settings/device_key_matrix.h"
#include "settings/record_defaults.h"

namespace orvel {

bool IsRemapped(const tagPROFILE& profile, int position) {
    return profile.keyMap[position] != factoryKeyMap[position];
}

bool IsRemappableKey(int position) {
    if (position < 0 || position >= kOrdinaryKeyCount) return false;
    return std::find(deviceMatrix.begin(), deviceMatrix.end(), keyMapOrder[position]) !=
           deviceMatrix.end();
}

MainPageView MakeMainPageView(const tagPROFILE& profile) {
    MainPageView view;
    for (int k = 0; k < kProgrammableKeyCount; ++k)
        view.captions[k] = profile.keys[k].displayName.str();
    for (int i = 0; i < kOrdinaryKeyCount; ++i) {
        view.remapped[i] = IsRemapped(profile, i);
        view.remappable[i] = IsRemappableKey(i);
    }
    return view;
}

bool AcceptsKeyAssignment(const KeyEntry& entry, int key) {
    if (entry.keyCode1 != 0 || entry.functionGroup == kGroupMacro) return true;
    const ProgrammableKeyDefault& factory = programmableKeyDefaults[key];
    return entry.functionKind == factory.functionKind &&
           entry.functionGroup == factory.functionGroup && entry.keyCode1 == factory.keyCode1 &&
           entry.keyCode2 == factory.keyCode2;
}

}  // namespace orvel
