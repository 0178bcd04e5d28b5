// SPDX-License-Identifier: MIT
#pragma once
// Turning captured keystrokes into macro events: the auto-repeat filter, the keys a macro
// never holds, and the conversion of virtual keys into the keyboard's key codes.

#include <cstdint>
#include <optional>

#include "settings/key_tables.h"
#include "settings/settings_record.h"

namespace orvel {

// What the recorder remembers between keystrokes, for the whole program: the last report
// that passed the repeat filter (never reset, so a key still held from one recording is not
// taken again at the start of the next) and the tick of the last accepted event.
struct RecorderState {
    uint32_t lastVirtualKey = 0;
    uint32_t lastFlags = 0;
    uint32_t lastEventTick = 0;  // 0 between recordings
};

// The state the program's macro manager uses.
RecorderState& ProgramRecorderState();

inline constexpr uint32_t kCaptureExtendedFlag = 0x01;
inline constexpr uint32_t kCaptureReleasedFlag = 0x80;
inline constexpr uint32_t kVkReturn = 0x0D;
inline constexpr uint32_t kVkKeypadEnter = 0x6C;
// Kept as it is in a recorded event, not converted through the table.
inline constexpr uint32_t kVkCloseBracket = 0xDD;

// The event (code and action; delay left 0) that a captured report records, or nothing for a
// repeat of the previous report or a key that is never recorded.
std::optional<MacroEvent> RecordedEvent(RecorderState& state, uint32_t virtualKey, uint32_t flags,
                                        const KeyboardLayout& layout);

}  // namespace orvel
