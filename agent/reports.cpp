// SPDX-License-Identifier: MIT
#include "agent/reports.h"

#include <algorithm>

#include "settings/device_key_matrix.h"
#include "agent/macro_name.h"
#include "agent/report_writer.h"

namespace orvel {
namespace {

uint8_t Low(uint32_t v) {
    return uint8_t(v & 0xFF);
}

// Kinds that stand for one fixed key combination.
struct FixedCombination {
    uint8_t kind;
    std::array<uint8_t, 3> codes;
};
constexpr FixedCombination kFixedCombinations[] = {
    {49, {0xE2, 0x3D, 0x00}},  // Left Alt + F4
    {52, {0xE3, 0x07, 0x00}},  // Left GUI + D
    {58, {0xE0, 0x06, 0x00}},  // Left Control + C
    {59, {0xE0, 0x1B, 0x00}},  // Left Control + X
    {60, {0xE0, 0x19, 0x00}},  // Left Control + V
    {61, {0xE0, 0x1D, 0x00}},  // Left Control + Z
    {64, {0xE2, 0x2B, 0x00}},  // Left Alt + Tab
    {65, {0xE3, 0x08, 0x00}},  // Left GUI + E
    {66, {0xE0, 0xE1, 0x29}},  // Left Control + Left Shift + Escape
};

constexpr uint8_t kWireKeys = 0x02;
constexpr uint8_t kWireMacro = 0x03;
constexpr uint8_t kWireSystem = 0x04;
constexpr uint8_t kWireMedia = 0x06;
constexpr uint8_t kLongDelayCode = 0x02;

// Header of the reports whose byte 1 is their length and byte 2 the profile.
Report ProfileReport(uint8_t id, int length, int p) {
    Report r(length, 0);
    r[0] = id;
    r[1] = uint8_t(length);
    r[2] = uint8_t(p);
    return r;
}

// Timing byte of one event pair: units of 5 ms rounded to the nearest, at least 1.
uint8_t EventTiming(uint32_t delay, uint8_t action) {
    uint32_t v = delay / 5 + (delay % 5 >= 2 ? 1 : 0);
    if (v == 0) v = 1;
    if (action != kMacroActionPressed) v |= 0x80;
    return uint8_t(v);
}

}  // namespace

Report EncodeSyncBegin(const SettingsRecord& record) {
    Report r(kSyncBeginLength, 0);
    r[0] = 0x04;
    r[1] = Low(uint32_t(record.currentProfile));
    r[2] = 0xFF;
    return r;
}

Report EncodeLinkState(uint8_t state) {
    Report r(kLinkStateLength, 0);
    r[0] = 0x10;
    r[1] = 0x08;
    r[2] = state;
    return r;
}

Report EncodeProfileSelect(const SettingsRecord& record) {
    return {0x05, 0x04, Low(uint32_t(record.currentProfile)), 0x05};
}

Report EncodeKeyMap(const SettingsRecord& record, int p) {
    Report r = ProfileReport(0x06, kKeyMapLength, p);
    std::array<uint8_t, kDeviceMatrixSize> image = deviceMatrix;
    const tagPROFILE& profile = record.profiles[p];
    for (int k = 0; k < kOrdinaryKeyCount; ++k) {
        auto it = std::find(deviceMatrix.begin(), deviceMatrix.end(), keyMapOrder[k]);
        if (it != deviceMatrix.end()) image[it - deviceMatrix.begin()] = profile.keyMap[k];
    }
    ReportWriter w(r);
    w.Seek(64);
    w.Put(image);
    return r;
}

std::array<uint8_t, 5> EncodeKeyFunction(const KeyEntry& e, int p, int j) {
    if (e.functionGroup == kGroupMedia) return {kWireMedia, Low(e.keyCode1), 0, 0, 0};
    switch (e.functionKind) {
        case 2:
        case 48:
            return {kWireKeys, Low(e.keyCode1), Low(e.keyCode2), Low(e.keyCode3), Low(e.keyCode4)};
        case kKindMacro:
            return {kWireMacro, e.macroFlags, MacroSlot(p, j), 0, 0};
        case 11:
            return {0x0B, e.extraCode, 0, 0, 0};
        case 16:
        case 17:
        case 18:
            return {kWireSystem, uint8_t(e.functionKind - 15), 0, 0, 0};
        default:
            break;
    }
    for (const FixedCombination& c : kFixedCombinations) {
        if (c.kind == e.functionKind) return {kWireKeys, c.codes[0], c.codes[1], c.codes[2], 0};
    }
    // Kind 1 (the factory function) falls here too: 01 00 00 00 00.
    return {e.functionKind, 0, 0, 0, 0};
}

Report EncodeKeyFunctions(const SettingsRecord& record, int p) {
    Report r = ProfileReport(0x08, kKeyFunctionLength, p);
    ReportWriter w(r);
    w.Seek(4);
    for (int j = 0; j < kProgrammableKeyCount; ++j) {
        w.Put(EncodeKeyFunction(record.profiles[p].keys[j], p, j));
    }
    return r;
}

Report EncodeMacro(const SettingsRecord& record, int p, int j) {
    const KeyEntry& e = record.profiles[p].keys[j];
    if (e.functionKind != kKindMacro) return {};

    Report r = ProfileReport(0x09, kMacroLength, p);
    ReportWriter w(r);
    w.Seek(3);
    w.Put(MacroSlot(p, j));
    // The count the macro manager shows for it: a hand-edited 256 would otherwise play once.
    w.Put(uint8_t(std::clamp<int32_t>(e.macroRepeat, 1, 255)));
    std::string name = MacroNameBytes(e.displayName.str(), kMacroNameBytes);
    for (char c : name) w.Put(uint8_t(c));  // the rest of the 24-byte field stays zero

    // A record read from disk is not validated: never read past the event array.
    const int n = std::min<int>(e.macroEventCount(), kMacroEventCapacity);
    int pairs = 0;
    int longPairs = 0;
    w.Seek(30);
    auto putPair = [&](uint8_t timing, uint8_t code) {
        // Pairs beyond the report's room are counted but not sent.
        if (++pairs <= kMacroPairCapacity) {
            w.Put(timing);
            w.Put(code);
        }
    };
    for (int k = 0; k < n; ++k) {
        // The delay before event k is stored with the event before it; before the first
        // event comes the pause after the last one, when the macro repeats.
        uint32_t d = e.macroEvents[k == 0 ? n - 1 : k - 1].delay;
        if (d > 635) {
            uint32_t q = d / 100;
            d %= 100;
            if (longPairs < kMacroLongDelayPairLimit) {
                ++longPairs;
                putPair(Low(q), kLongDelayCode);
            }
        }
        putPair(EventTiming(d, e.macroEvents[k].action), e.macroEvents[k].code);
    }
    r[29] = Low(uint32_t(pairs));
    return r;
}

}  // namespace orvel
