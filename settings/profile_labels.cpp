// SPDX-License-Identifier: MIT
#include "settings/profile_labels.h"

namespace orvel {
namespace {

// The same blanks as the foreground watcher trims, so that what is stored is what it matches.
bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsProfile(int index) {
    return index >= 0 && index < kProfileCount;
}

}  // namespace

std::u16string TrimBlanks(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return std::u16string(text);
}

LabelFault CheckProfileName(int index, std::u16string_view name) {
    if (!IsProfile(index)) return LabelFault::kNoSuchProfile;
    return name.size() > kProfileNameEditUnits ? LabelFault::kNameTooLong : LabelFault::kNone;
}

LabelFault CheckProfileLink(int index, std::u16string_view link) {
    if (!IsProfile(index)) return LabelFault::kNoSuchProfile;
    if (link.empty()) return LabelFault::kNone;
    if (index >= kLinkableProfiles) return LabelFault::kNotLinkable;
    return link.size() > kLinkedProgramUnits ? LabelFault::kLinkTooLong : LabelFault::kNone;
}

std::string LabelFaultText(LabelFault fault) {
    switch (fault) {
        case LabelFault::kNone:
            break;
        case LabelFault::kNoSuchProfile:
            return "there is no such profile: profiles are numbered 1 to 5";
        case LabelFault::kNameTooLong:
            return "a profile name holds at most " + std::to_string(kProfileNameEditUnits) +
                   " characters";
        case LabelFault::kLinkTooLong:
            return "a linked program holds at most " + std::to_string(kLinkedProgramUnits) +
                   " characters";
        case LabelFault::kNotLinkable:
            return "profile 5 never follows a program: it cannot be linked";
    }
    return {};
}

}  // namespace orvel
