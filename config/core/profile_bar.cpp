// SPDX-License-Identifier: MIT
#include "config/core/profile_bar.h"

#include "config/core/config_session.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {

constexpr int kProfileCaptions[kProfileCount] = {str::kProfile1, str::kProfile2, str::kProfile3,
                                                 str::kProfile4, str::kProfile5};

// The same blanks as the foreground watcher trims, so that what the bar shows is what it
// matches.
bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

std::u16string Substitute(std::u16string pattern, std::u16string_view value) {
    const std::u16string marker = u"%1";
    auto at = pattern.find(marker);
    if (at == std::u16string::npos) return pattern + u" " + std::u16string(value);
    return pattern.replace(at, marker.size(), value);
}

int StateString(KeyboardState state) {
    switch (state) {
        case KeyboardState::kConnected:
            return str::kKeyboardConnected;
        case KeyboardState::kDisconnected:
            return str::kKeyboardDisconnected;
        case KeyboardState::kNoAgent:
            return str::kAgentNotRunning;
        case KeyboardState::kUnknown:
            break;
    }
    return 0;
}

}  // namespace

std::u16string TrimBlanks(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return std::u16string(text);
}

std::u16string StoredProfileName(std::u16string_view typed) {
    return CutAtCharacterBoundary(TrimBlanks(typed), kProfileNameEditUnits);
}

std::u16string LinkedFileName(std::u16string_view linkedProgram) {
    std::u16string path = TrimBlanks(linkedProgram);
    std::u16string_view name = path;
    if (name.size() >= 2 && name[1] == u':' && IsAsciiLetter(name[0])) name.remove_prefix(2);
    auto slash = name.find_last_of(u"/\\");
    if (slash != std::u16string_view::npos) name.remove_prefix(slash + 1);
    return std::u16string(name);
}

std::u16string NumberedProfileCaption(int index, const LanguageStrings& strings) {
    return index >= 0 && index < kProfileCount ? strings.LoadString(kProfileCaptions[index])
                                               : std::u16string();
}

std::u16string ProfileCaption(const tagPROFILE& profile, int index,
                              const LanguageStrings& strings) {
    std::u16string name = TrimBlanks(profile.profileName.str());
    if (!name.empty()) return name;
    return NumberedProfileCaption(index, strings);
}

ProfileBarView MakeProfileBar(const SettingsRecord& record, int current, KeyboardState state,
                              const LanguageStrings& strings) {
    ProfileBarView bar;
    for (int p = 0; p < kProfileCount; ++p)
        bar.captions[p] = ProfileCaption(record.profiles[p], p, strings);
    bar.currentName = bar.captions[current];
    bar.canLink = current < kLinkableProfiles;
    if (!bar.canLink) {
        bar.linkText = strings.LoadString(str::kLastProfileNeverLinked);
    } else {
        std::u16string file = LinkedFileName(record.profiles[current].linkedProgram.str());
        bar.linkText = file.empty() ? strings.LoadString(str::kNoProgramLinked)
                                    : Substitute(strings.LoadString(str::kLinkedProgram), file);
    }
    if (int id = StateString(state)) bar.stateText = strings.LoadString(id);
    return bar;
}

}  // namespace orvel
