// SPDX-License-Identifier: MIT
#pragma once
// The settings record: the settings file, the shared block between the programs and every
// in-memory copy are these exact 105076 bytes, little-endian, copied whole. Every field
// sits at its natural alignment, so the structs need no packing; the asserts below pin every
// size and offset, and that no byte is padding.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "settings/utf16_text.h"

namespace orvel {

static_assert(std::endian::native == std::endian::little, "records are stored as they are in memory");

inline constexpr int kProfileCount = 5;
inline constexpr int kProgrammableKeyCount = 20;
inline constexpr int kKeyFlagSlots = 30;  // keyChanged per profile; slots 20..29 are never read
inline constexpr int kOrdinaryKeyCount = 104;
inline constexpr int kMacroEventCapacity = 50;

// One timed key event of a macro.
struct MacroEvent {
    uint8_t code;     // key code
    uint8_t action;   // 1 pressed, 2 released
    uint16_t delay;   // milliseconds to the next event
};

inline constexpr uint8_t kMacroActionPressed = 1;
inline constexpr uint8_t kMacroActionReleased = 2;

// Which assignment page owns a key's function.
enum FunctionGroup : uint8_t {
    kGroupSingleKey = 3,
    kGroupMedia = 4,
    kGroupMacro = 5,
    kGroupCombination = 8,
    kGroupFactory = 9,
};

enum FunctionKind : uint8_t {
    kKindFactory = 1,
    kKindKeys = 2,   // single key or key combination
    kKindMacro = 3,
};

// The function of one programmable key, with its own copy of its macro.
struct KeyEntry {
    uint8_t reserved0;
    uint8_t functionKind;
    uint8_t functionGroup;
    uint8_t reserved3;
    int32_t macroIndex;     // library position of the macro, -1 for none
    uint8_t macroFlags;
    uint8_t reserved9[3];
    uint8_t extraCode;      // kind 11 only
    uint8_t reserved13;
    uint16_t keyCode1;
    uint16_t keyCode2;
    uint16_t keyCode3;
    uint16_t keyCode4;
    Utf16Text<100> displayName;
    uint16_t lastKeyIndex;  // combinations: keys - 1; macros: the event count
    int32_t macroRepeat;
    MacroEvent macroEvents[kMacroEventCapacity];
    uint8_t reserved428[520];

    uint16_t macroEventCount() const { return lastKeyIndex; }
    void setMacroEventCount(uint16_t n) { lastKeyIndex = n; }
    // Key i (0..3) of keyCode1..keyCode4. The four fields are adjacent but not an array, so
    // they are reached by offset rather than by indexing past keyCode1.
    uint16_t keyCode(int i) const {
        uint16_t code;
        std::memcpy(&code, KeyCodeBytes(i), sizeof code);
        return code;
    }
    void setKeyCode(int i, uint16_t code) {
        std::memcpy(const_cast<std::byte*>(KeyCodeBytes(i)), &code, sizeof code);
    }

  private:
    const std::byte* KeyCodeBytes(int i) const {
        return reinterpret_cast<const std::byte*>(this) + offsetof(KeyEntry, keyCode1) +
               std::size_t(i) * sizeof(uint16_t);
    }
};

// One profile; also the whole content of a profile file.
struct tagPROFILE {
    Utf16Text<250> profileName;
    Utf16Text<500> linkedProgram;
    uint8_t reserved1500[8];
    // Device-state area, 1508..1799: carried and compared, never edited by the application.
    int32_t stateWord;
    int32_t stateWords[9];  // [1] is deviceSetting9000, [6] is deviceSetting3000
    uint8_t stateFlag;
    uint8_t reserved1549[3];
    int32_t statePair[2];
    uint8_t stateBlocks[6][32];
    int32_t deviceSetting2000;
    uint8_t stateTail[20];
    uint8_t stateBlockB[24];
    // End of the device-state area.
    uint8_t keyMap[kOrdinaryKeyCount];
    KeyEntry keys[kProgrammableKeyCount];

    int32_t& deviceSetting9000() { return stateWords[1]; }
    int32_t& deviceSetting3000() { return stateWords[6]; }
};

struct SettingsRecord {
    int32_t currentProfile;
    int32_t reservedA;
    int32_t reservedB;
    int32_t presetIndex[4];
    int32_t keyChanged[kProfileCount][kKeyFlagSlots];
    int32_t settingsChanged[kProfileCount];
    int32_t profileSwitched;
    int32_t keyMapChanged[kProfileCount];
    int32_t blockBChanged[kProfileCount];
    int32_t importedProfile[kProfileCount];
    int32_t stateWordChanged;
    int32_t spareChanged[kProfileCount];
    int32_t pairChanged[kProfileCount];
    tagPROFILE profiles[kProfileCount];
};

inline constexpr std::size_t kSettingsRecordSize = 105076;
inline constexpr std::size_t kProfileSize = 20864;
inline constexpr std::size_t kKeyEntrySize = 948;

static_assert(sizeof(MacroEvent) == 4);
static_assert(offsetof(MacroEvent, code) == 0);
static_assert(offsetof(MacroEvent, action) == 1);
static_assert(offsetof(MacroEvent, delay) == 2);

static_assert(sizeof(KeyEntry) == kKeyEntrySize);
static_assert(offsetof(KeyEntry, functionKind) == 1);
static_assert(offsetof(KeyEntry, functionGroup) == 2);
static_assert(offsetof(KeyEntry, macroIndex) == 4);
static_assert(offsetof(KeyEntry, macroFlags) == 8);
static_assert(offsetof(KeyEntry, extraCode) == 12);
static_assert(offsetof(KeyEntry, keyCode1) == 14);
static_assert(offsetof(KeyEntry, keyCode2) == 16);
static_assert(offsetof(KeyEntry, keyCode3) == 18);
static_assert(offsetof(KeyEntry, keyCode4) == 20);
static_assert(offsetof(KeyEntry, displayName) == 22);
static_assert(offsetof(KeyEntry, lastKeyIndex) == 222);
static_assert(offsetof(KeyEntry, macroRepeat) == 224);
static_assert(offsetof(KeyEntry, macroEvents) == 228);
static_assert(offsetof(KeyEntry, reserved428) == 428);

static_assert(sizeof(tagPROFILE) == kProfileSize);
static_assert(offsetof(tagPROFILE, profileName) == 0);
static_assert(offsetof(tagPROFILE, linkedProgram) == 500);
static_assert(offsetof(tagPROFILE, reserved1500) == 1500);
static_assert(offsetof(tagPROFILE, stateWord) == 1508);
static_assert(offsetof(tagPROFILE, stateWords) == 1512);
static_assert(offsetof(tagPROFILE, stateWords) + 1 * 4 == 1516);  // deviceSetting9000
static_assert(offsetof(tagPROFILE, stateWords) + 6 * 4 == 1536);  // deviceSetting3000
static_assert(offsetof(tagPROFILE, stateFlag) == 1548);
static_assert(offsetof(tagPROFILE, reserved1549) == 1549);
static_assert(offsetof(tagPROFILE, statePair) == 1552);
static_assert(offsetof(tagPROFILE, stateBlocks) == 1560);
static_assert(offsetof(tagPROFILE, deviceSetting2000) == 1752);
static_assert(offsetof(tagPROFILE, stateTail) == 1756);
static_assert(offsetof(tagPROFILE, stateBlockB) == 1776);
static_assert(offsetof(tagPROFILE, keyMap) == 1800);
static_assert(offsetof(tagPROFILE, keys) == 1904);

static_assert(sizeof(SettingsRecord) == kSettingsRecordSize);
static_assert(offsetof(SettingsRecord, currentProfile) == 0);
static_assert(offsetof(SettingsRecord, reservedA) == 4);
static_assert(offsetof(SettingsRecord, reservedB) == 8);
static_assert(offsetof(SettingsRecord, presetIndex) == 12);
static_assert(offsetof(SettingsRecord, keyChanged) == 28);
static_assert(offsetof(SettingsRecord, settingsChanged) == 628);
static_assert(offsetof(SettingsRecord, profileSwitched) == 648);
static_assert(offsetof(SettingsRecord, keyMapChanged) == 652);
static_assert(offsetof(SettingsRecord, blockBChanged) == 672);
static_assert(offsetof(SettingsRecord, importedProfile) == 692);
static_assert(offsetof(SettingsRecord, stateWordChanged) == 712);
static_assert(offsetof(SettingsRecord, spareChanged) == 716);
static_assert(offsetof(SettingsRecord, pairChanged) == 736);
static_assert(offsetof(SettingsRecord, profiles) == 756);

// No padding anywhere: the bytes of a copy are exactly the format.
static_assert(std::is_trivially_copyable_v<SettingsRecord>);
static_assert(std::has_unique_object_representations_v<SettingsRecord>);

}  // namespace orvel
