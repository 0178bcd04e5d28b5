// SPDX-License-Identifier: MIT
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

// Configuration window: the message box of a file that could not be saved.
inline constexpr int kSaveFailedCaption = 1220;
inline constexpr int kSaveFailedSettings = 1221;
inline constexpr int kSaveFailedMacros = 1222;
inline constexpr int kSaveFailedDiskFull = 1223;
inline constexpr int kSaveFailedNoPermission = 1224;
inline constexpr int kSaveFailedTooLarge = 1225;
inline constexpr int kSaveFailedOther = 1226;
inline constexpr int kSaveFailedKept = 1227;
// ... or, where no file had been saved before, that there is none yet.
inline constexpr int kSaveFailedNoFileYet = 1228;
inline constexpr int kSaveFailedUnread = 1229;
// Configuration window: the notice of a settings file of the wrong size.
inline constexpr int kDamagedSettingsCaption = 1230;
inline constexpr int kDamagedSettingsText = 1231;
inline constexpr int kDamagedSettingsSize = 1232;  // %1 its size, %2 the record's, %3 the copy
// Macro manager: the button that leaves it without OK (every change is already saved).
inline constexpr int kMacroManagerClose = 1200;
// Top-level window: the profile bar (linked program, keyboard state) and its program chooser.
inline constexpr int kLinkButton = 1250;
inline constexpr int kLinkedProgram = 1251;  // "%1" stands for the program's file name
inline constexpr int kNoProgramLinked = 1252;
inline constexpr int kLastProfileNeverLinked = 1253;
inline constexpr int kKeyboardConnected = 1254;
inline constexpr int kKeyboardDisconnected = 1255;
inline constexpr int kAgentNotRunning = 1256;
inline constexpr int kChooserTitle = 1257;
inline constexpr int kChooserBrowse = 1258;
inline constexpr int kChooserNone = 1259;
inline constexpr int kChooserLinuxPrograms = 1260;
inline constexpr int kChooserWindowsPrograms = 1261;
inline constexpr int kKeyNotRemappable = 1262;
inline constexpr int kRenameProfile = 1263;
inline constexpr int kProfileBarFirst = kLinkButton;
inline constexpr int kProfileBarCount = 14;
// Tooltips, titles, prompts and the profile import's messages.
inline constexpr int kKeyTipFunction = 1320;
inline constexpr int kKeyTipMacroOnce = 1321;
inline constexpr int kKeyTipMacroTimes = 1322;
inline constexpr int kKeyTipFactory = 1323;
inline constexpr int kKeyTipNone = 1324;
inline constexpr int kKeyTipRemapped = 1325;
inline constexpr int kAssignTitleKey = 1330;
inline constexpr int kPressAKey = 1331;
inline constexpr int kOnScreenKeyboardTip = 1332;
inline constexpr int kNoOnScreenKeyboardTip = 1333;
inline constexpr int kRestoreKeyTip = 1334;
inline constexpr int kStopRecording = 1340;
inline constexpr int kNewMacroTip = 1341;
inline constexpr int kDeleteMacroTip = 1342;
inline constexpr int kImportCaption = 1350;
inline constexpr int kImportUnreadable = 1351;
inline constexpr int kImportWrongSize = 1352;
inline constexpr int kImportUnterminated = 1353;
inline constexpr int kImportBadGroup = 1354;
inline constexpr int kImportBadCount = 1355;
inline constexpr int kImportConfirm = 1356;
inline constexpr int kImportNoName = 1357;
inline constexpr int kFieldProfileName = 1358;
inline constexpr int kFieldLinkedProgram = 1359;
inline constexpr int kFieldKeyName = 1360;
// Names that screen readers speak for controls that show no text of their own.
inline constexpr int kNameMinimise = 1370;
inline constexpr int kNameClose = 1371;
inline constexpr int kNameMenu = 1372;
inline constexpr int kNamePressed = 1373;
inline constexpr int kNameReleased = 1374;
inline constexpr int kNameChooseMacro = 1375;
inline constexpr int kNameProfileName = 1376;
inline constexpr int kNameChooseMedia = 1377;
// What a capturing field says about itself.
inline constexpr int kCaptureIdle = 1378;
inline constexpr int kCaptureListening = 1379;
// Macro manager: recording on a desktop that keeps its own shortcuts.
inline constexpr int kDesktopKeepsKeys = 1290;
// Top-level window: a game linked from its library, and the program chooser's two lists.
inline constexpr int kLinkedGame = 1270;  // "%1" the game's name, "%2" its library
inline constexpr int kChooserRunning = 1271;
inline constexpr int kChooserInstalled = 1272;
inline constexpr int kChooserFilter = 1273;
inline constexpr int kChooserReadingLibraries = 1274;
inline constexpr int kGameLinkFirst = kLinkedGame;
inline constexpr int kGameLinkCount = 5;
// A question that names its macro, the profile files' type, the modifier keys' names.
inline constexpr int kConfirmDeleteNamedMacro = 1400;  // "%1" the macro's name
inline constexpr int kProfileFileType = 1401;
inline constexpr int kModifierNameFirst = 1402;  // Ctrl, Shift, Alt, Win
inline constexpr int kModifierNameCount = 4;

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
    // Configuration window: save failures
    kSaveFailedCaption, kSaveFailedSettings, kSaveFailedMacros, kSaveFailedDiskFull,
    kSaveFailedNoPermission, kSaveFailedTooLarge, kSaveFailedOther, kSaveFailedKept,
    kSaveFailedNoFileYet, kSaveFailedUnread, kDamagedSettingsCaption, kDamagedSettingsText,
    kDamagedSettingsSize,
    kMacroManagerClose,
    // Tooltips, titles, prompts, import
    kKeyTipFunction,
    kKeyTipMacroOnce,
    kKeyTipMacroTimes,
    kKeyTipFactory,
    kKeyTipNone,
    kKeyTipRemapped,
    kAssignTitleKey,
    kPressAKey,
    kOnScreenKeyboardTip,
    kNoOnScreenKeyboardTip,
    kRestoreKeyTip,
    kStopRecording,
    kNewMacroTip,
    kDeleteMacroTip,
    kImportCaption,
    kImportUnreadable,
    kImportWrongSize,
    kImportUnterminated,
    kImportBadGroup,
    kImportBadCount,
    kImportConfirm,
    kImportNoName,
    kFieldProfileName,
    kFieldLinkedProgram,
    kFieldKeyName,
    kNameMinimise,
    kNameClose,
    kNameMenu,
    kNamePressed,
    kNameReleased,
    kNameChooseMacro,
    kNameProfileName,
    kNameChooseMedia,
    kCaptureIdle,
    kCaptureListening,
    kDesktopKeepsKeys,
    kConfirmDeleteNamedMacro,
    kProfileFileType,
};
inline constexpr struct {
    int first, count;
} kRanges[] = {
    {kDefaultKeyCaption, kProgrammableKeyCaptions},
    {kMediaFirst, kMediaCount},
    {kSpecialFirst, kSpecialCount},
    {kProfileBarFirst, kProfileBarCount},
    {kGameLinkFirst, kGameLinkCount},
    {kModifierNameFirst, kModifierNameCount},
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
