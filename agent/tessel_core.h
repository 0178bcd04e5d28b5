// SPDX-License-Identifier: MIT
#pragma once
// The agent's window-thread logic, free of any toolkit: start-up and shutdown in their fixed
// order, the apply request from config, the reload messages, the timers, the device's events
// and its arrival and removal. The worker thread and the report sender live here too.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "agent/agent_flags.h"
#include "agent/agent_services.h"
#include "agent/clock.h"
#include "agent/device.h"
#include "agent/osd_keeper.h"
#include "agent/report_sender.h"
#include "agent/report_set.h"
#include "agent/worker.h"
#include "agent/working_copy.h"
#include "platform/window_messages.h"

namespace orvel {

inline constexpr uint32_t kOsdProfileNotice = 40;  // OSD_PROFILE

inline constexpr uint16_t kEventProfile = 0x1000;
inline constexpr uint16_t kEventSetting2000 = 0x2000;
inline constexpr uint16_t kEventSetting3000 = 0x3000;
inline constexpr uint16_t kEventOnScreenKeyboard = 0x4000;
inline constexpr uint16_t kEventShowHide = 0x5000;
inline constexpr uint16_t kEventSetting9000 = 0x9000;
inline constexpr uint16_t kEventSaveOnly = 0xA000;
inline constexpr uint16_t kEventPresence = 0x7F00;
inline constexpr uint16_t kProfileUnchanged = 0x3000;  // 1000h with this value: announce again

inline constexpr int kStartupSettleMs = 1000;
inline constexpr int kArrivalSettleMs = 8000;
// At shutdown the worker ends its job, sends the exit report and ends within this much, or is
// left to the process's end: a keyboard that stops answering holds a library call for
// seconds, and the agent's end must not wait on it.
inline constexpr int kWorkerStopWaitMs = 2000;
// The exit report's polls end after this much, however long the keyboard says "busy".
inline constexpr int kExitPollBudgetMs = 1500;

// The pieces of start-up that belong to the program around the core, in the order the core
// calls them.
class StartupHost {
  public:
    virtual ~StartupHost() = default;
    // Gives the main window its title, by which other programs find it; false when no other
    // program could find it (the agent then does not start).
    virtual bool SetWindowTitle() = 0;
    virtual std::filesystem::path AgentFolder() = 0;
    virtual void LoadLanguageModule(const std::filesystem::path& path) = 0;
    // The six functions; an incomplete table when the library or a function is missing.
    virtual DeviceFunctions LoadDeviceLibrary(const std::filesystem::path& path) = 0;
    // What Open_DevMonitor is handed: where the library posts its messages.
    virtual void* DeviceWindowHandle() = 0;
    virtual void UnloadDeviceLibrary() = 0;
    virtual void UnloadLanguageModule() = 0;
};

struct TesselServices {
    StartupHost& host;
    RecordStore& store;
    WindowPoster& poster;
    Clock& clock;
    TimerService& timers;
    TrayControl& tray;
    Customizer& customizer;
    ForegroundWatch& foreground;
    ProgramLauncher& launcher;
    MainWindowControl& window;
};

class TesselCore {
  public:
    explicit TesselCore(TesselServices services);
    ~TesselCore();

    // Window creation. False when another agent holds the share lock: nothing was started.
    bool Start(bool openConfigAtStart);
    // Window destruction. False when the worker did not end in time and was left running:
    // the caller must end the process without tearing down what the worker may still use.
    bool Shutdown();

    void OnApplyAllSetting(uint64_t wParam);
    void OnReloadShared();  // 1226, 1227
    void OnKeyboardStateQuery();  // 1451: config asks whether the keyboard is there
    void OnTimer(int id);
    // The desktop said that the focused window changed: the watcher's look at once, while
    // its timer runs, instead of at the next tick.
    void OnForegroundChanged();
    void OnDeviceEventMessage(uint64_t wParam, int64_t lParam);  // 1325
    void OnDevicePresenceMessage(uint64_t wParam);               // 1326
    void OnDeviceEvent(uint16_t code, uint16_t value);
    void StoreDeviceValue(uint16_t code, uint16_t value);
    // The foreground watcher's switch: publish, tell the keyboard (job 3), config and osd.
    void SwitchProfile(int profile);
    // The working copy was changed on request (a name, a link): published, saved and config
    // told to read it again, as after config's own apply; nothing goes to the keyboard.
    void StoreAndAnnounce();
    // Called on the window thread whenever the current profile changes, whoever changed it.
    void SetProfileListener(std::function<void(int)> listener);
    // A program started through the launcher has ended (osd that died is started again).
    void OnProgramEnded(const std::filesystem::path& program, ProgramEnd end);

    AgentFlags& flags() { return flags_; }
    // True while reports the keyboard refused wait to be sent again.
    bool owesReports() const;
    WorkingCopy& working() { return working_; }
    bool deviceUsable() const { return device_.complete(); }
    // A job may go to the worker: the keyboard is there and has settled.
    bool linkReady() const { return LinkReady(); }
    ForegroundWatch& foreground() { return s_.foreground; }
    // The worker's queue, for the foreground watcher's job 3.
    JobQueue& jobs() { return worker_; }
    // No job waits or runs.
    bool workerIdle() { return worker_.Idle(); }

  private:
    // The applies that wait for one send: the parts each asked for when it came (config
    // clears its flags after each apply, so a later record no longer names an earlier
    // apply's parts), and how many asked, each to be answered.
    struct PendingApplies {
        ReportSet parts;
        int askers = 0;
    };

    void RunJob(int job);
    void RunApplies(const PendingApplies& applies, const SettingsRecord& record);
    PendingApplies TakeApplies();
    // 1256 to config (or the debug text that it is not there), then `said`.
    void AnswerApply(const char* said);
    // What is owed from earlier jobs, handed to the job that sends it now.
    ReportSet TakeOwed();
    void Owe(const ReportSet& refused);
    void Arrival();
    void ArrivalSettled();
    void Removal();
    // A job may go to the worker: the keyboard is there and has settled.
    bool LinkReady() const;
    void NotifyOsdProfile();
    void Publish();
    // Tells the listener when the current profile is not the one it was last told.
    void NoteProfile();
    void Save();
    void PostToConfig(uint32_t msg);
    void PostKeyboardState();
    void CloseConfig();

    TesselServices s_;
    AgentFlags flags_;
    WorkingCopy working_;
    DeviceFunctions device_;
    std::filesystem::path folder_;
    ReportSender sender_;
    Worker worker_;
    OsdKeeper osd_;
    mutable std::mutex pendingMutex_;  // owed_ and applies_: the window thread and the worker
    ReportSet owed_;  // refused by the keyboard, sent again with the next job
    // Whether owed_ holds anything, kept as it changes: every tick asks, and the set is
    // large to look through.
    bool owing_ = false;
    PendingApplies applies_;
    bool started_ = false;
    bool sharedBlock_ = false;
    bool settling_ = false;  // an arrival waits for the keyboard to settle
    std::function<void(int)> profileListener_;
    int notedProfile_ = -1;
};

}  // namespace orvel
