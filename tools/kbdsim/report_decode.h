// SPDX-License-Identifier: MIT
#pragma once
// Received reports read back in the terms of the settings: key functions in words, macro
// pairs as events with delays, the key map image as the keys that differ from the factory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/kbdsim/keyboard_state.h"

namespace orvel::kbdsim {

struct KeyFunctionDescription {
    std::string kind;            // "key", "combination", "media", "macro", "factory", "other"
    std::string text;            // in words
    std::vector<uint8_t> codes;  // key codes for "key" and "combination"
    std::optional<int> slot;     // for "macro"
};

KeyFunctionDescription DescribeKeyFunction(const KeyFunctionBytes& bytes);

struct DecodedMacroEvent {
    uint8_t code;
    bool released;
    int delayMs;  // delay to the next event (for the last one: before the macro repeats)
};

// Events in order. Each event pair's timing is the delay before it, that of the first pair
// the delay after the last event; long-delay pairs add 100 ms steps to the event after them.
// Delays come back to the 5 ms unit the keyboard keeps.
std::vector<DecodedMacroEvent> DecodeMacroEvents(const std::vector<MacroPair>& pairs);

struct KeyMapDifference {
    int matrixPosition;
    uint8_t factoryCode;  // the key, by the code it sends from the factory
    uint8_t code;         // what it sends now
};

std::vector<KeyMapDifference> KeyMapDifferences(const std::array<uint8_t, kMatrixSize>& matrix);

// A code of a key map or a key function in words: a key name, or a media code.
std::string CodeName(uint8_t code);

}  // namespace orvel::kbdsim
