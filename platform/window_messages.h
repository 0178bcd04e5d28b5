// SPDX-License-Identifier: MIT
#pragma once
// Every message number the programs post to each other and inside themselves, in one place.
// Numbers are part of what other programs speak, so they never change.

#include <cstdint>

namespace orvel {

inline constexpr uint32_t WM_CLOSE = 16;
inline constexpr uint32_t WM_COMMAND = 273;
inline constexpr uint32_t WM_USER = 1024;

// Keystroke capture, inside config.
inline constexpr uint32_t WM_KEY_CAPTURED = 1034;
inline constexpr uint32_t WM_TRAY_NOTIFY = 1036;
inline constexpr uint32_t WM_CAPTURE_CONTROL = 1039;
inline constexpr uint32_t WM_DELAY_EDITED = 1041;
// Agent to config.
inline constexpr uint32_t WM_CLOSE_CHILD_DIALOGS = 1042;
// Config to agent.
inline constexpr uint32_t WM_APPLY_SETTINGS = 1224;
// Anyone to agent: copy the shared block into the working copy.
inline constexpr uint32_t WM_RELOAD_SHARED_A = 1226;
inline constexpr uint32_t WM_RELOAD_SHARED_B = 1227;
// Agent to config.
inline constexpr uint32_t WM_SETTINGS_CHANGED = 1255;
inline constexpr uint32_t WM_APPLY_DONE = 1256;
inline constexpr uint32_t WM_DEVICE_VALUE_STORED = 1257;
inline constexpr uint32_t WM_LIST_CHOICE = 1259;
// Agent to osd; 1326 to osd is its style message, from the library to the agent a presence.
inline constexpr uint32_t WM_OSD_COMMAND = 1324;
inline constexpr uint32_t WM_DEVICE_EVENT = 1325;
inline constexpr uint32_t WM_DEVICE_PRESENCE = 1326;
inline constexpr uint32_t WM_OSD_STYLE = 1326;
// The agent's worker thread queue.
inline constexpr uint32_t WM_WORKER_JOB = 1649;
// Agent (or a second start of config) to config: restore if minimised, come to the front and
// take the focus. Ours: the original platform did this with direct window calls.
inline constexpr uint32_t WM_RAISE_WINDOW = WM_USER + 400;  // 1424, clear of every other number
// Agent to config: a file could not be saved. wParam = which (SavedFile), lParam = the errno.
// Ours: the original system reported no failed save.
inline constexpr uint32_t WM_SAVE_FAILED = WM_USER + 401;  // 1425
enum SavedFile : uint64_t {
    kSavedSettingsFile = 1,  // Config/Config.data
    kSavedMacroLibrary = 2,  // Config/sequence.dat
};
// Agent to config: wParam kKeyboardPresent or kKeyboardAbsent, on arrival, removal and when
// asked. Config to agent: WM_QUERY_KEYBOARD_STATE, answered with WM_KEYBOARD_STATE. Ours.
inline constexpr uint32_t WM_KEYBOARD_STATE = WM_USER + 426;        // 1450
inline constexpr uint32_t WM_QUERY_KEYBOARD_STATE = WM_USER + 427;  // 1451
inline constexpr uint64_t kKeyboardAbsent = 0;
inline constexpr uint64_t kKeyboardPresent = 1;
inline constexpr uint32_t WM_BITMAPEDIT_KILLFOCUS = 0xC000;  // registered "BitmapEdit_KillFocus"

// WM_COMMAND identifiers of the agent's tray menu.
inline constexpr uint32_t IDM_OPEN_CONFIG = 6001;
inline constexpr uint32_t IDM_EXIT = 6002;

// Window titles and classes by which the programs find each other.
inline constexpr const char* kConfigWindowTitle = "Orvel";
inline constexpr const char* kAgentWindowTitle = "Orvel_Gaming_Keyboard_Tessel";
inline constexpr const char* kOsdWindowClass = "Orvel_Gaming_Keyboard_OSD";
inline constexpr const char* kOsdWindowTitle = "Orvel_Gaming_Keyboard_OSD";

// Named objects.
inline constexpr const char* kAgentMutexName = "Orvel_Gaming_Keyboard_MUTEX";
inline constexpr const char* kShareMutexName = "Orvel_Gaming_Keyboard_Share_Mutex";
inline constexpr const char* kShareDataName = "Orvel_Gaming_Keyboard_Share_Data";
inline constexpr const char* kConfigMutexName = "Vantri_M84_Gaming_Keyboard_configure";
inline constexpr const char* kOsdMutexName = "Orvel_Gaming_Keyboard_OSD";

}  // namespace orvel
