// SPDX-License-Identifier: MIT
#include "tools/kbdsim/report_decode.h"

#include <cstdio>

#include "settings/device_key_matrix.h"
#include "tools/kbdsim/key_names.h"

namespace orvel::kbdsim {

namespace {

constexpr uint8_t kTypeFactory = 0x01, kTypeKeys = 0x02, kTypeMacro = 0x03, kTypeMedia = 0x06;
constexpr uint8_t kLongDelayCode = 0x02;
constexpr int kLongDelayStepMs = 100, kTimingUnitMs = 5;
constexpr uint8_t kReleaseBit = 0x80;

std::string Hex(uint8_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", v);
    return text;
}

bool IsMediaCode(uint8_t code) {
    return code >= 0x68 && code <= 0x7F;
}

}  // namespace

std::string CodeName(uint8_t code) {
    return IsMediaCode(code) ? "media code " + Hex(code) : KeyName(code);
}

KeyFunctionDescription DescribeKeyFunction(const KeyFunctionBytes& b) {
    KeyFunctionDescription d;
    switch (b[0]) {
        case kTypeFactory:
            d.kind = "factory";
            d.text = "factory function";
            return d;
        case kTypeKeys: {
            for (int i = 1; i < 5; ++i)
                if (b[i]) d.codes.push_back(b[i]);
            if (d.codes.empty()) {
                d.kind = "combination";
                d.text = "empty combination";
            } else if (d.codes.size() == 1) {
                d.kind = "key";
                d.text = "key " + CodeName(d.codes[0]);
            } else {
                d.kind = "combination";
                d.text = "combination ";
                for (std::size_t i = 0; i < d.codes.size(); ++i)
                    d.text += (i ? " + " : "") + CodeName(d.codes[i]);
            }
            return d;
        }
        case kTypeMacro:
            d.kind = "macro";
            d.slot = b[2];
            d.text = "macro slot " + std::to_string(b[2]);
            if (b[1]) d.text += " (flags " + Hex(b[1]) + ")";
            return d;
        case kTypeMedia:
            d.kind = "media";
            d.codes.push_back(b[1]);
            d.text = "media code " + Hex(b[1]);
            return d;
        default:
            d.kind = "other";
            d.text = "function type " + std::to_string(b[0]) + " (" + Hex(b[0]) + ")";
            if (b[1] || b[2] || b[3] || b[4]) {
                d.text += ", bytes";
                for (int i = 1; i < 5; ++i) d.text += " " + Hex(b[i]);
            }
            return d;
    }
}

std::vector<DecodedMacroEvent> DecodeMacroEvents(const std::vector<MacroPair>& pairs) {
    std::vector<DecodedMacroEvent> events;
    std::vector<int> delayBefore;
    int pending = 0;
    for (const auto& pair : pairs) {
        if (pair.code == kLongDelayCode) {
            pending += pair.timing * kLongDelayStepMs;
            continue;
        }
        events.push_back({pair.code, (pair.timing & kReleaseBit) != 0, 0});
        delayBefore.push_back(pending + (pair.timing & ~kReleaseBit) * kTimingUnitMs);
        pending = 0;
    }
    // The delay written before event k is the one stored with event k-1, and the first
    // event carries the last one's.
    const std::size_t n = events.size();
    for (std::size_t k = 0; k < n; ++k) events[k].delayMs = delayBefore[(k + 1) % n];
    return events;
}

std::vector<KeyMapDifference> KeyMapDifferences(const std::array<uint8_t, kMatrixSize>& matrix) {
    std::vector<KeyMapDifference> out;
    for (int i = 0; i < kMatrixSize; ++i) {
        if (matrix[i] != orvel::deviceMatrix[i]) out.push_back({i, orvel::deviceMatrix[i], matrix[i]});
    }
    return out;
}

}  // namespace orvel::kbdsim
