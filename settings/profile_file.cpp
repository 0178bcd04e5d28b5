// SPDX-License-Identifier: MIT
#include "settings/profile_file.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/bounded_file.h"
#include "settings/change_flags.h"

namespace orvel {
namespace {

bool ValidProfileIndex(int p) {
    return p >= 0 && p < kProfileCount;
}

template <std::size_t N>
bool Unterminated(const Utf16Text<N>& text) {
    return text.length() == N;
}

// The groups the assignment pages write; 0 is the group of a never-assigned, zeroed entry.
bool KnownFunctionGroup(uint8_t group) {
    switch (group) {
        case 0:
        case kGroupSingleKey:
        case kGroupMedia:
        case kGroupMacro:
        case kGroupCombination:
        case kGroupFactory:
            return true;
        default:
            return false;
    }
}

// lastKeyIndex counts a macro's events, and a combination's keys less one.
int EventCapacity(const KeyEntry& entry) {
    if (entry.functionKind == kKindMacro || entry.functionGroup == kGroupMacro)
        return kMacroEventCapacity;
    if (entry.functionGroup == kGroupCombination) return 3;
    // Other entries do not read the field.
    return 0xFFFF;
}

}  // namespace

bool ExportProfile(const SettingsRecord& edit, const std::filesystem::path& path) {
    if (!ValidProfileIndex(edit.currentProfile)) return false;
    const tagPROFILE& profile = edit.profiles[edit.currentProfile];
    return ReplaceFileContents(path, std::as_bytes(std::span(&profile, 1)));
}

ProfileFileCheck CheckProfile(const tagPROFILE& profile) {
    ProfileFileCheck check;
    auto fault = [&](ProfileFileFault f, ProfileText text, int key) {
        check.fault = f;
        check.text = text;
        check.key = key;
        return check;
    };
    if (Unterminated(profile.profileName))
        return fault(ProfileFileFault::kUnterminatedText, ProfileText::kProfileName, -1);
    if (Unterminated(profile.linkedProgram))
        return fault(ProfileFileFault::kUnterminatedText, ProfileText::kLinkedProgram, -1);
    for (int k = 0; k < kProgrammableKeyCount; ++k) {
        if (Unterminated(profile.keys[k].displayName))
            return fault(ProfileFileFault::kUnterminatedText, ProfileText::kKeyName, k);
    }
    for (int k = 0; k < kProgrammableKeyCount; ++k) {
        if (!KnownFunctionGroup(profile.keys[k].functionGroup))
            return fault(ProfileFileFault::kUnknownFunction, ProfileText::kNone, k);
    }
    for (int k = 0; k < kProgrammableKeyCount; ++k) {
        if (profile.keys[k].lastKeyIndex > EventCapacity(profile.keys[k]))
            return fault(ProfileFileFault::kTooManyEvents, ProfileText::kNone, k);
    }
    return check;
}

ProfileFileCheck ReadProfileFile(const std::filesystem::path& path) {
    ProfileFileCheck check;
    // One byte more than a profile tells a longer file from an exact one. Anything but a
    // regular file (a fifo chosen in the dialog) is unreadable, and never waited on.
    FileRead file = ReadRegularFilePrefix(path, kProfileSize + 1);
    if (!file.ok()) {
        check.fault = ProfileFileFault::kUnreadable;
        return check;
    }
    check.size = file.size;
    if (file.size != kProfileSize || file.bytes.size() != kProfileSize) {
        check.fault = ProfileFileFault::kWrongSize;
        return check;
    }
    tagPROFILE profile;
    std::memcpy(&profile, file.bytes.data(), kProfileSize);
    const std::uintmax_t size = check.size;
    check = CheckProfile(profile);
    check.size = size;
    check.profile = profile;
    return check;
}

bool ImportCheckedProfile(SettingsRecord& edit, MacroLibrary& library, const tagPROFILE& profile,
                          const std::filesystem::path& libraryPath) {
    int p = edit.currentProfile;
    if (!ValidProfileIndex(p)) return false;
    edit.profiles[p] = profile;
    MarkImportedProfile(edit, p);
    MergeImportedMacros(edit, library, libraryPath);  // a failed library save is not reported
    return true;
}

bool ImportProfile(SettingsRecord& edit, MacroLibrary& library, const std::filesystem::path& path,
                   const std::filesystem::path& libraryPath) {
    if (!ValidProfileIndex(edit.currentProfile)) return false;
    // Read and checked whole before the profile is touched: a file that is not a profile
    // changes nothing.
    ProfileFileCheck check = ReadProfileFile(path);
    if (check.fault != ProfileFileFault::kNone) return false;
    return ImportCheckedProfile(edit, library, check.profile, libraryPath);
}

}  // namespace orvel
