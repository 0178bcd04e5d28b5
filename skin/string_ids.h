#pragma once
// Every language string number the programs show, by name, and the one list of all of them
// that the language modules are checked against. Windows use these names, never bare numbers.

#include <array>
#include <cstddef>
#include <iterator>

#include "settings/record_defaults.h"

namespace orvel::str {

// Top-level window.
inline constexpr int kProfile1 = 1;
inline constexpr int kProfile2 = 2;
inline constexpr int kProfile3 = 3;
inline constexpr int kProfile4 = 4;
inline constexpr int kMacroManager = 5;
inline constexpr int kRestoreDefaults = 6;
inline constexpr int kResetProfile = 7;
inline constexpr int kOk = 8;
inline constexpr int kCancel = 9;
inline constexpr int kApply = 10;
inline constexpr int kProfile5 = 11;  // also the top-level window's static text

// Assignment pages.
inline constexpr int kAssignTitle = 15;
inline constexpr int kTabSingleKey = 16;
inline constexpr int kTabMacro = 17;
inline constexpr int kTabMedia = 18;
inline constexpr int kTabCombination = 19;
inline constexpr int kPageOk = 20;
inline constexpr int kPageCancel = 21;
inline constexpr int kComboHint = 22;
inline constexpr int kComboClear = 23;
inline constexpr int kComboSpecial = 24;

// Macro manager.
inline constexpr int kMacroTitle = 26;
inline constexpr int kMacroEvents = 27;
inline constexpr int kMacroRepeat = 28;
inline constexpr int kMoveTop = 29;
inline constexpr int kMoveUp = 30;
inline constexpr int kMoveDown = 31;
inline constexpr int kMoveBottom = 32;
inline constexpr int kRecord = 33;
inline constexpr int kDeleteEvent = 34;
inline constexpr int kClearEvents = 35;
inline constexpr int kRecordDelays = 36;
inline constexpr int kMacroName = 39;

// Default captions of the twenty programmable keys: kDefaultKeyCaption + key index.
inline constexpr int kDefaultKeyCaption = kDefaultKeyCaptionString;
inline constexpr int kProgrammableKeyCaptions = kProgrammableKeyCount;

// Agent tray.
inline constexpr int kTrayOpen = 1000;
inline constexpr int kTrayExit = 1001;
inline constexpr int kTrayTip = 1002;

// Media functions, in menu order: kMediaFirst + row.
inline constexpr int kMediaFirst = 1003;
inline constexpr int kMediaCount = 18;

// Macro manager grid and messages.
inline constexpr int kColumnKey = 1022;
inline constexpr int kColumnAction = 1023;
inline constexpr int kColumnDelay = 1024;
inline constexpr int kNewMacroBase = 1025;
inline constexpr int kConfirmRestore = 1026;
inline constexpr int kWarningCaption = 1027;
inline constexpr int kMacroNameTaken = 1028;
inline constexpr int kConfirmReset = 1031;

// Special codes of the key combination page and their key names (0xF1..0xF9).
inline constexpr int kSpecialFirst = 1043;
inline constexpr int kSpecialCount = 7;

// Top-level pop-up menu and About box.
inline constexpr int kMenuImport = 1050;
inline constexpr int kMenuExport = 1051;
inline constexpr int kMenuAbout = 1052;
inline constexpr int kAboutTitle = 1055;
inline constexpr int kAboutText = 1056;
inline constexpr int kConfirmDeleteMacro = 1057;

// Name of the key between Left Ctrl and Left Alt (device code 0xDC).
inline constexpr int kFnKeyName = 1118;

// Macro manager: recording on a desktop that keeps its own shortcuts.
inline constexpr int kDesktopKeepsKeys = 1290;

namespace detail {
inline constexpr int kSingles[] = {
    kProfile1,       kProfile2,
    kProfile3,       kProfile4,
    kMacroManager,   kRestoreDefaults,
    kResetProfile,   kOk,
    kCancel,         kApply,
    kProfile5,       kAssignTitle,
    kTabSingleKey,   kTabMacro,
    kTabMedia,       kTabCombination,
    kPageOk,         kPageCancel,
    kComboHint,      kComboClear,
    kComboSpecial,   kMacroTitle,
    kMacroEvents,    kMacroRepeat,
    kMoveTop,        kMoveUp,
    kMoveDown,       kMoveBottom,
    kRecord,         kDeleteEvent,
    kClearEvents,    kRecordDelays,
    kMacroName,      kTrayOpen,
    kTrayExit,       kTrayTip,
    kColumnKey,      kColumnAction,
    kColumnDelay,    kNewMacroBase,
    kConfirmRestore, kWarningCaption,
    kMacroNameTaken, kConfirmReset,
    kMenuImport,     kMenuExport,
    kMenuAbout,      kAboutTitle,
    kAboutText,      kConfirmDeleteMacro,
    kFnKeyName,
    kDesktopKeepsKeys,
};
inline constexpr struct {
    int first, count;
} kRanges[] = {
    {kDefaultKeyCaption, kProgrammableKeyCaptions},
    {kMediaFirst, kMediaCount},
    {kSpecialFirst, kSpecialCount},
};
constexpr std::size_t CountAll() {
    std::size_t n = std::size(kSingles);
    for (auto r : kRanges) n += std::size_t(r.count);
    return n;
}
}  // namespace detail

// Every number above, ranges expanded, in no particular order.
inline constexpr auto kAllStringIds = [] {
    std::array<int, detail::CountAll()> all{};
    std::size_t n = 0;
    for (int id : detail::kSingles) all[n++] = id;
    for (auto r : detail::kRanges)
        for (int i = 0; i < r.count; ++i) all[n++] = r.first + i;
    return all;
}();

}  // namespace orvel::str
