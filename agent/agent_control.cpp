// SPDX-License-Identifier: MIT
#include "agent/agent_control.h"

#include "settings/profile_labels.h"

namespace orvel {

int AgentControl::CurrentProfile() {
    const int p = core_.working().Read([](const SettingsRecord& r) { return r.currentProfile; });
    // A record from disk is not validated: a profile outside 0..4 is shown as the first.
    return p >= 0 && p < kProfileCount ? p : 0;
}

ControlReply AgentControl::Refused(ControlFault fault, std::string message) {
    return {fault, std::move(message), CurrentProfile()};
}

AgentStatus AgentControl::Status() {
    AgentStatus status;
    status.keyboardConnected = core_.flags().deviceState == kDevicePresent;
    status.currentProfile = CurrentProfile();
    core_.working().Read([&](const SettingsRecord& r) {
        for (int p = 0; p < kProfileCount; ++p) {
            status.profiles[p] = {r.profiles[p].profileName.str(), r.profiles[p].linkedProgram.str()};
        }
        status.front = core_.foreground().Front(r);
    });
    return status;
}

ControlReply AgentControl::Use(ProfileStep step, int index) {
    const int current = CurrentProfile();
    if (step == ProfileStep::kNext) index = (current + 1) % kProfileCount;
    if (step == ProfileStep::kPrevious) index = (current + kProfileCount - 1) % kProfileCount;
    if (index < 0 || index >= kProfileCount) {
        return Refused(ControlFault::kBadInput, LabelFaultText(LabelFault::kNoSuchProfile));
    }
    if (core_.flags().deviceState != kDevicePresent) {
        return Refused(ControlFault::kNoKeyboard, "the keyboard is not connected");
    }
    // The keyboard's own choice, reported as an event: stored, published, saved, announced.
    core_.StoreDeviceValue(kEventProfile, uint16_t(index + 1));
    // Unlike that choice, the keyboard does not know of this one yet. While an arrived
    // keyboard settles, the full send that follows carries it.
    if (core_.linkReady()) core_.jobs().PostJob(kJobSelectProfile);
    return {ControlFault::kNone, {}, CurrentProfile()};
}

ControlReply AgentControl::SetName(int index, std::u16string_view name) {
    const std::u16string trimmed = TrimBlanks(name);
    if (LabelFault fault = CheckProfileName(index, trimmed); fault != LabelFault::kNone) {
        return Refused(ControlFault::kBadInput, LabelFaultText(fault));
    }
    core_.working().Modify(
        [&](SettingsRecord& r) { r.profiles[index].profileName.assign(trimmed); });
    core_.StoreAndAnnounce();
    return {ControlFault::kNone, {}, CurrentProfile()};
}

ControlReply AgentControl::SetLink(int index, std::u16string_view link) {
    const std::u16string trimmed = TrimBlanks(link);
    if (LabelFault fault = CheckProfileLink(index, trimmed); fault != LabelFault::kNone) {
        return Refused(ControlFault::kBadInput, LabelFaultText(fault));
    }
    core_.working().Modify(
        [&](SettingsRecord& r) { r.profiles[index].linkedProgram.assign(trimmed); });
    core_.StoreAndAnnounce();
    return {ControlFault::kNone, {}, CurrentProfile()};
}

}  // namespace orvel
