// SPDX-License-Identifier: MIT
#pragma once
// What the agent's logic asks of the world around it. The program implements these over
// endpoints, the shared block, Qt timers and the tray; tests implement them with recorders.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "settings/settings_record.h"

namespace orvel {

// Other programs' windows, found by title at the moment of posting. Called from the window
// thread and from the worker.
class WindowPoster {
  public:
    virtual ~WindowPoster() = default;
    virtual bool Exists(const char* title) = 0;
    // False when no window has that title: nothing was posted.
    virtual bool Post(const char* title, uint32_t msg, uint64_t wParam, int64_t lParam) = 0;
};

// The settings file and the shared block with its lock.
class RecordStore {
  public:
    virtual ~RecordStore() = default;
    virtual void ReadFile(SettingsRecord& record) = 0;
    // 0 when the file was replaced, else the errno of the step that failed (the previous
    // file then stays whole), or, negated, the errno for which the file there could not be
    // read: such a file is never replaced.
    virtual int WriteFile(const SettingsRecord& record) = 0;
    // The file WriteFile replaces, for the reports of a failed save.
    virtual std::filesystem::path FilePath() = 0;
    // Takes the share lock's name; false when another owner has it.
    virtual bool CreateShareLock() = 0;
    // False when the block could not be created; later copies then do nothing.
    virtual bool CreateSharedBlock() = 0;
    // Whole-record copies under the share lock; false when that copy was skipped.
    virtual bool ReadShared(SettingsRecord& record) = 0;
    virtual bool WriteShared(const SettingsRecord& record) = 0;
    virtual void CloseShared() = 0;
};

// Jobs for the worker thread; false when the worker does not take posts.
class JobQueue {
  public:
    virtual ~JobQueue() = default;
    virtual bool PostJob(int job) = 0;
};

inline constexpr int kTimerForegroundWatch = 500;  // every 2000 ms while the keyboard is there
inline constexpr int kTimerInitialSync = 502;      // once, 200 ms after start-up
inline constexpr int kTimerArrivalSettle = 503;    // once, when an arrived keyboard has settled
inline constexpr int kTimerOsdKeeper = 504;        // while osd is to be started again
inline constexpr int kForegroundWatchPeriodMs = 2000;
inline constexpr int kInitialSyncDelayMs = 200;

class TimerService {
  public:
    virtual ~TimerService() = default;
    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void KillTimer(int id) = 0;
};

// The tray icon: there while the keyboard is.
class TrayControl {
  public:
    virtual ~TrayControl() = default;
    virtual void AddTrayIcon() = 0;
    virtual void DeleteTrayIcon() = 0;
};

// Opening config, or bringing it to the front when it runs.
class Customizer {
  public:
    virtual ~Customizer() = default;
    virtual void OnCustomizer() = 0;
};

// The program in front as the desktop shows it now, for the control interface's status.
struct FrontProgram {
    std::string program;         // the executable's file name, or the app id without a process
    int64_t pid = 0;             // 0 where the desktop does not say
    std::string source;          // which desktop told: "X11", "sway", "KWin", "GNOME", ...
    std::optional<int> profile;  // the profile (0..3) linked to it
};

// One look at the foreground program (timer 500): the profile linked to it, when that is
// not the current one.
class ForegroundWatch {
  public:
    virtual ~ForegroundWatch() = default;
    virtual std::optional<int> SwitchTarget(const SettingsRecord& working) = 0;
    // nullopt when no desktop source can say.
    virtual std::optional<FrontProgram> Front(const SettingsRecord&) { return std::nullopt; }
};

// How a program started through the launcher ended.
enum class ProgramEnd {
    kCompleted,  // exit status 0: it was asked to end, or had nothing to do
    kDied,       // ended by a signal, or with a failed exit status
};

class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    // False when it could not be started. When a program started here ends, the program
    // around the core calls TesselCore::OnProgramEnded with the same path and how it ended.
    virtual bool StartProgram(const std::filesystem::path& program) = 0;
    // Makes sure the program started from `program` has ended: asked to close already, it
    // is given a moment and then stopped. Returns once it is gone.
    virtual void EndProgram(const std::filesystem::path& program) = 0;
    // Ends the copies of `program` that no live agent keeps (see stale_copies.h); returns once
    // they are gone.
    virtual void EndStaleCopies(const std::filesystem::path&) {}
    // The desktop's on-screen keyboard.
    virtual void StartOnScreenKeyboard() = 0;
};

// The agent's own (normally hidden) main window.
class MainWindowControl {
  public:
    virtual ~MainWindowControl() = default;
    // Topmost, its top-left corner 185 pixels left of and above the bottom-right corner of
    // the primary screen.
    virtual void ShowInCorner() = 0;
    virtual void Hide() = 0;
};

}  // namespace orvel
