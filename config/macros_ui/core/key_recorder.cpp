// SPDX-License-Identifier: MIT
#include "config/macros_ui/core/key_recorder.h"

#include <algorithm>
#include <array>

namespace orvel {
namespace {

// Keys of input methods and the key between Left Ctrl and Left Alt: a recorded macro could
// not play them back.
constexpr std::array<uint32_t, 6> kNeverRecorded = {0xF0, 0xF2, 0xF3, 0xF4, 0xDC, 0xE2};

}  // namespace

RecorderState& ProgramRecorderState() {
    static RecorderState state;
    return state;
}

std::optional<MacroEvent> RecordedEvent(RecorderState& state, uint32_t virtualKey, uint32_t flags,
                                        const KeyboardLayout& layout) {
    // A held key repeats its press report; only a change of key or of direction counts.
    if (virtualKey == state.lastVirtualKey && flags == state.lastFlags) return std::nullopt;
    state.lastVirtualKey = virtualKey;
    state.lastFlags = flags;

    if (virtualKey == kVkReturn && (flags & kCaptureExtendedFlag)) virtualKey = kVkKeypadEnter;
    if (std::find(kNeverRecorded.begin(), kNeverRecorded.end(), virtualKey) !=
        kNeverRecorded.end()) {
        return std::nullopt;
    }

    MacroEvent event{};
    if (virtualKey == kVkCloseBracket) {
        event.code = uint8_t(kVkCloseBracket);
    } else {
        KeyCodeResult converted = VkToKeyCode(virtualKey, layout);
        event.code = converted.found ? uint8_t(converted.keyCode) : 0;
    }
    event.action = (flags & kCaptureReleasedFlag) ? kMacroActionReleased : kMacroActionPressed;
    return event;
}

}  // namespace orvel
