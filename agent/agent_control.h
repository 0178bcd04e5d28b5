// SPDX-License-Identifier: MIT
#pragma once
// What scripts, shortcuts and launchers may ask of the running agent: its state, a profile
// chosen as if on the keyboard, a profile's name or linked program changed as config's apply
// changes them. The bus interface and the orvel tool reach the agent through this one class;
// every request is checked here, whoever sent it. Runs on the window thread.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "agent/tessel_core.h"

namespace orvel {

enum class ControlFault {
    kNone,
    kBadInput,    // a profile that does not exist, a text too long, a link for profile 5
    kNoKeyboard,  // choosing a profile needs the keyboard
};

struct ControlReply {
    ControlFault fault = ControlFault::kNone;
    std::string message;  // what was wrong, for people
    int profile = 0;      // the current profile afterwards (0..4)
};

struct ProfileLabels {
    std::u16string name;
    std::u16string link;
};

struct AgentStatus {
    bool keyboardConnected = false;
    int currentProfile = 0;  // 0..4
    std::array<ProfileLabels, kProfileCount> profiles;
    std::optional<FrontProgram> front;
};

// Which profile a request names: one by number, or the one after or before the current.
enum class ProfileStep { kNumber, kNext, kPrevious };

class AgentControl {
  public:
    explicit AgentControl(TesselCore& core) : core_(core) {}

    AgentStatus Status();
    // `index` counts from 0 and is used only with ProfileStep::kNumber. The profile is sent,
    // stored, announced by the notice and config is told, as when chosen on the keyboard.
    ControlReply Use(ProfileStep step, int index = 0);
    // Names and links are trimmed of blanks; an empty link removes it.
    ControlReply SetName(int index, std::u16string_view name);
    ControlReply SetLink(int index, std::u16string_view link);

  private:
    int CurrentProfile();
    ControlReply Refused(ControlFault fault, std::string message);

    TesselCore& core_;
};

}  // namespace orvel
