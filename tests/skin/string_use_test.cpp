// SPDX-License-Identifier: MIT
// Numbers asked for outside the windows (key names, key defaults, the agent's tray) are held
// to the same list as the windows, which the language modules are checked against.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "agent/tray_icon.h"
#include "settings/key_tables.h"
#include "settings/record_defaults.h"
#include "settings/settings_record.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {

class RecordingStrings final : public LanguageStrings {
  public:
    std::u16string LoadString(int id) const override {
        asked.insert(id);
        return u"x";
    }
    mutable std::set<int> asked;
};

class NoLayout final : public KeyboardLayout {
  public:
    uint32_t ScanCodeOf(uint32_t) const override { return 0; }
    uint32_t VirtualKeyOf(uint32_t) const override { return 0; }
    std::u16string TypedText(uint32_t) const override { return {}; }
};

const std::set<int>& Listed() {
    static const std::set<int> listed(str::kAllStringIds.begin(), str::kAllStringIds.end());
    return listed;
}

TEST(StringUse, KeyNamesDefaultsAndTrayAskOnlyForListedNumbers) {
    RecordingStrings strings;
    NoLayout layout;
    for (uint32_t code = 0; code <= 0xFFFF; ++code) KeyCodeName(code, layout, strings);
    auto record = std::make_unique<SettingsRecord>();
    MakeDefaultRecord(*record, strings);
    strings.asked.insert({kTrayOpenConfigString, kTrayExitString, kTrayTipString});
    ASSERT_GT(strings.asked.size(), 20u);
    for (int id : strings.asked) EXPECT_TRUE(Listed().count(id)) << id;
}

}  // namespace
}  // namespace orvel
