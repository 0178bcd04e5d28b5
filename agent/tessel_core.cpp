// SPDX-License-Identifier: MIT
#include "agent/tessel_core.h"

#include <cstring>
#include <optional>
#include <utility>

#include "platform/debug_output.h"
#include "platform/window_messages.h"
#include "settings/change_flags.h"

namespace orvel {

TesselCore::TesselCore(TesselServices services)
    : s_(services),
      sender_(device_, s_.clock, flags_),
      worker_(flags_, [this](int job) { RunJob(job); }),
      osd_({s_.launcher, s_.poster, s_.timers, s_.clock}) {}

TesselCore::~TesselCore() = default;

bool TesselCore::Start(bool openConfigAtStart) {
    if (!s_.host.SetWindowTitle()) return false;
    folder_ = s_.host.AgentFolder();
    s_.host.LoadLanguageModule(folder_ / "lan.dll");
    device_ = s_.host.LoadDeviceLibrary(folder_ / "featlink.so");
    if (!device_.complete()) {
        DebugOutput(
            "Tessel: featlink.so or one of its functions is missing; "
            "running without the keyboard\n");
        device_ = {};
    }
    working_.Modify([&](SettingsRecord& r) { s_.store.ReadFile(r); });
    notedProfile_ = working_.Read([](const SettingsRecord& r) { return r.currentProfile; });
    if (!s_.store.CreateShareLock()) return false;
    working_.Modify([](SettingsRecord& r) { ClearChangeFlags(r); });
    sharedBlock_ = s_.store.CreateSharedBlock();
    if (sharedBlock_) Publish();
    worker_.Start();
    started_ = true;
    s_.clock.SleepMs(kStartupSettleMs);

    bool opened = false;
    if (device_.complete()) {
        device_.openDevMonitor(s_.host.DeviceWindowHandle(), WM_DEVICE_EVENT, WM_DEVICE_PRESENCE);
        opened = device_.openFeatureDevice() != 0;
        if (opened) s_.timers.StartTimer(kTimerForegroundWatch, kForegroundWatchPeriodMs);
    }
    if (opened) {
        s_.timers.StartTimer(kTimerInitialSync, kInitialSyncDelayMs);
        // The shared block keeps the cleared flags; only the working copy asks for everything.
        working_.Modify([](SettingsRecord& r) { MarkAllChanged(r); });
        s_.tray.AddTrayIcon();
        if (openConfigAtStart) s_.customizer.OnCustomizer();
        flags_.deviceState = kDevicePresent;
    } else {
        flags_.deviceState = kDeviceNotOpened;
    }
    osd_.Start(folder_ / "osd");
    return true;
}

bool TesselCore::Shutdown() {
    if (!started_) return true;
    started_ = false;
    // osd closes while the rest of the shutdown runs; it is made sure of at the end.
    osd_.Close();
    // The worker ends its job within one 100 ms step and then sends the exit report itself:
    // the exit report is the last one the keyboard gets, and however long a keyboard that
    // stopped answering holds either of them in the library, the wait below has one limit.
    flags_.ending = 1;
    auto exitReport = [this] { sender_.SendExitLinkState(kExitPollBudgetMs); };
    const bool queued = worker_.QuitAfter(exitReport);
    if (flags_.workerBusy == 1) flags_.cancelSend = 1;
    const bool workerEnded = worker_.JoinFor(kWorkerStopWaitMs);
    if (!queued && workerEnded) exitReport();
    s_.timers.KillTimer(kTimerForegroundWatch);
    s_.timers.KillTimer(kTimerInitialSync);
    s_.timers.KillTimer(kTimerArrivalSettle);
    CloseConfig();
    osd_.Stop();

    if (!workerEnded) {
        // The worker may be inside the library: leave the library, the device and the block
        // as they are; the process ends next.
        DebugOutput("Tessel: the worker did not stop in time\n");
        return false;
    }
    if (device_.complete()) {
        device_.closeDevMonitor();
        device_.closeFeatureDevice();
    }
    device_ = {};
    s_.host.UnloadDeviceLibrary();
    if (sharedBlock_) s_.store.CloseShared();
    sharedBlock_ = false;
    s_.tray.DeleteTrayIcon();
    s_.host.UnloadLanguageModule();
    return true;
}

void TesselCore::OnApplyAllSetting(uint64_t wParam) {
    OnReloadShared();
    // While an arrived keyboard settles, the full send that follows carries this apply too.
    if (LinkReady()) {
        if (wParam == 3) {
            if (worker_.PostJob(kJobSelectProfile)) return;
        } else {
            const ReportSet parts =
                working_.Read([](const SettingsRecord& r) { return ReportSet::FromFlags(r); });
            {
                std::lock_guard lock(pendingMutex_);
                applies_.parts.Add(parts);
                ++applies_.askers;
            }
            if (worker_.PostJob(kJobSendPending)) return;
            std::lock_guard lock(pendingMutex_);
            --applies_.askers;  // no worker to answer it: answered here
        }
    }
    AnswerApply("OnApplyAllSetting  Send Enable OK/Apply Button\n");
}

void TesselCore::AnswerApply(const char* said) {
    if (!s_.poster.Post(kConfigWindowTitle, WM_APPLY_DONE, 0, 0)) {
        DebugOutput("OnApplyAllSetting Don't find Yarro Option Dialog\n");
    }
    DebugOutput(said);
}

void TesselCore::OnReloadShared() {
    if (!sharedBlock_) return;  // no block: the working copy stays as it is
    auto copy = std::make_unique<SettingsRecord>();
    if (s_.store.ReadShared(*copy)) working_.Replace(*copy);
    NoteProfile();
}

void TesselCore::OnTimer(int id) {
    if (id == kTimerInitialSync) {
        s_.timers.KillTimer(kTimerInitialSync);
        worker_.PostJob(kJobFullSend);
    } else if (id == kTimerForegroundWatch) {
        // Read in place, not copied: a copy of the whole record on every tick was most of
        // what an idle agent did. The lock only keeps the worker's copy waiting a moment.
        const std::optional<int> target = working_.Read(
            [&](const SettingsRecord& record) { return s_.foreground.SwitchTarget(record); });
        if (target) SwitchProfile(*target);
        // The same tick sends again what the keyboard refused, when nothing else is under
        // way to take it along.
        if (LinkReady() && flags_.workerBusy == 0 && owesReports()) {
            worker_.PostJob(kJobResendRefused);
        }
    } else if (id == kTimerArrivalSettle) {
        ArrivalSettled();
    } else if (id == kTimerOsdKeeper) {
        osd_.OnTick();
    }
}

void TesselCore::OnProgramEnded(const std::filesystem::path& program, ProgramEnd end) {
    if (program == folder_ / "osd") osd_.OnEnded(end);
}

bool TesselCore::owesReports() const {
    std::lock_guard lock(pendingMutex_);
    return owing_;
}

ReportSet TesselCore::TakeOwed() {
    std::lock_guard lock(pendingMutex_);
    owing_ = false;
    return std::exchange(owed_, ReportSet{});
}

void TesselCore::Owe(const ReportSet& refused) {
    std::lock_guard lock(pendingMutex_);
    // Without its sync-begin the keyboard did not take the send as a whole: all of it again.
    owed_.Add(refused.syncBegin ? ReportSet::Everything() : refused);
    owing_ = !owed_.empty();
}

bool TesselCore::LinkReady() const {
    return flags_.deviceState == kDevicePresent && !settling_;
}

void TesselCore::OnForegroundChanged() {
    // What the timer's tick looks at, at once; not while an arrived keyboard settles, as the
    // timer does not run then either.
    if (started_ && LinkReady()) OnTimer(kTimerForegroundWatch);
}

void TesselCore::SwitchProfile(int profile) {
    if (profile < 0 || profile >= kProfileCount) return;
    working_.Modify([&](SettingsRecord& r) { r.currentProfile = profile; });
    Publish();
    worker_.PostJob(kJobSelectProfile);
    PostToConfig(WM_SETTINGS_CHANGED);
    s_.poster.Post(kOsdWindowTitle, WM_OSD_COMMAND, kOsdProfileNotice,
                   int64_t(uint32_t(profile & 0xFFFF) << 16));
    // The settings file keeps the previous profile until something else saves it.
}

TesselCore::PendingApplies TesselCore::TakeApplies() {
    std::lock_guard lock(pendingMutex_);
    return std::exchange(applies_, PendingApplies{});
}

void TesselCore::RunJob(int job) {
    // The applies are taken before the record, so that the record is at least as new as the
    // last apply among them.
    const PendingApplies applies = job == kJobSendPending ? TakeApplies() : PendingApplies{};
    std::unique_ptr<SettingsRecord> record = working_.Snapshot();
    if (job == kJobSelectProfile) {
        // A switch is the select alone, waited for as every report. What is owed stays for
        // the next send, or the watcher's next tick when nothing else sends it.
        ReportSet refused;
        refused.profileSelect = !sender_.SelectProfile(*record);
        Owe(refused);
        return;
    }
    if (job == kJobSendPending) {
        RunApplies(applies, *record);
        return;
    }
    // Whatever the keyboard refused earlier goes along with this job; what it refuses now
    // is owed again. Parts a cancel left out are not owed: a cancel means the keyboard
    // left (its arrival brings a full send) or the agent is ending.
    ReportSet parts = TakeOwed();
    switch (job) {
        case kJobFullSend:
            // The keyboard may be another one, or reset since: it gets everything the agent
            // holds, whatever the flags say.
            Owe(sender_.FullSend(*record));
            break;
        case kJobResendRefused:
            Owe(parts.syncBegin ? sender_.FullSend(*record) : sender_.SendParts(*record, parts));
            break;
        default:
            Owe(parts);
            break;
    }
}

void TesselCore::RunApplies(const PendingApplies& applies, const SettingsRecord& record) {
    // One send of everything the waiting applies asked for, with the newest record; the
    // record's own flags too, for a block that 1226 or 1227 brought in since.
    ReportSet parts = TakeOwed();
    parts.Add(applies.parts);
    parts.Add(ReportSet::FromFlags(record));
    Owe(sender_.SendParts(record, parts));
    for (int i = 0; i < applies.askers; ++i) AnswerApply("Thread Send Enable OK/Apply Button\n");
}

void TesselCore::OnDeviceEventMessage(uint64_t wParam, int64_t lParam) {
    OnDeviceEvent(uint16_t(wParam & 0xFFFF), uint16_t(uint64_t(lParam) & 0xFFFF));
}

void TesselCore::OnDevicePresenceMessage(uint64_t wParam) {
    uint16_t value = wParam == 1 ? 1 : wParam == 0 ? 2 : 0;
    OnDeviceEvent(kEventPresence, value);
}

void TesselCore::OnDeviceEvent(uint16_t code, uint16_t value) {
    switch (code) {
        case kEventProfile:
        case kEventSetting2000:
        case kEventSetting3000:
        case kEventSetting9000:
        case kEventSaveOnly:
            StoreDeviceValue(code, value);
            break;
        case kEventOnScreenKeyboard:
            if (value == 1 && s_.poster.Exists(kConfigWindowTitle)) {
                s_.launcher.StartOnScreenKeyboard();
            }
            break;
        case kEventShowHide:
            if (value == 1) s_.window.ShowInCorner();
            if (value == 2) s_.window.Hide();
            break;
        case kEventPresence:
            if (value == 1 && flags_.deviceState != kDevicePresent) Arrival();
            if (value == 2 && flags_.deviceState != kDeviceRemoved) Removal();
            break;
        default:
            break;
    }
}

void TesselCore::StoreDeviceValue(uint16_t code, uint16_t value) {
    enum class Notice { kNone, kProfile, kValue };
    Notice notice = working_.Modify([&](SettingsRecord& r) {
        // A record from disk is not validated; a profile index outside 0..4 has no profile
        // to store into, so such an event only saves.
        const bool valid = r.currentProfile >= 0 && r.currentProfile < kProfileCount;
        const uint8_t low = uint8_t(value & 0xFF);
        switch (code) {
            case kEventProfile:
                if (value >= 1 && value <= 5) {
                    r.currentProfile = value - 1;
                    return Notice::kProfile;
                }
                return value == kProfileUnchanged ? Notice::kProfile : Notice::kNone;
            case kEventSetting2000:
                if (!valid || low < 1 || low > 8) return Notice::kNone;
                r.profiles[r.currentProfile].deviceSetting2000 = low - 1;
                return Notice::kValue;
            case kEventSetting3000:
                if (!valid) return Notice::kNone;
                r.profiles[r.currentProfile].deviceSetting3000() = low;
                return Notice::kValue;
            case kEventSetting9000:
                if (!valid) return Notice::kNone;
                r.profiles[r.currentProfile].deviceSetting9000() = low;
                return Notice::kValue;
            default:
                return Notice::kNone;
        }
    });
    if (notice != Notice::kNone) {
        Publish();
        if (notice == Notice::kProfile) {
            PostToConfig(WM_SETTINGS_CHANGED);
            NotifyOsdProfile();
        } else {
            PostToConfig(WM_DEVICE_VALUE_STORED);
        }
    }
    Save();
}

void TesselCore::Arrival() {
    flags_.deviceState = kDevicePresent;
    // The keyboard needs a while before it takes reports. The wait is a timer, so that the
    // window thread keeps answering meanwhile; a newer arrival starts it again (after a
    // removal, which stopped it), so quick plug cycles end in one send after the last one.
    settling_ = true;
    s_.timers.StartTimer(kTimerArrivalSettle, kArrivalSettleMs);
}

void TesselCore::ArrivalSettled() {
    s_.timers.KillTimer(kTimerArrivalSettle);
    if (!settling_) return;
    settling_ = false;
    if (flags_.deviceState != kDevicePresent) return;
    if (device_.complete()) device_.openFeatureDevice();
    worker_.PostJob(kJobFullSend);
    s_.tray.AddTrayIcon();
    s_.timers.StartTimer(kTimerForegroundWatch, kForegroundWatchPeriodMs);
    PostKeyboardState();
}

void TesselCore::Removal() {
    const bool wasSettling = settling_;
    flags_.deviceState = kDeviceRemoved;
    if (wasSettling) {
        // It left before it settled: nothing was opened or started for it.
        settling_ = false;
        s_.timers.KillTimer(kTimerArrivalSettle);
    } else if (device_.complete()) {
        device_.closeFeatureDevice();
    }
    if (flags_.workerBusy == 1) flags_.cancelSend = 1;
    // The worker drops the applies that wait; their askers are answered now, as any apply
    // without the keyboard is, and the arrival's full send carries their edits.
    for (int i = TakeApplies().askers; i > 0; --i) {
        AnswerApply("OnApplyAllSetting  Send Enable OK/Apply Button\n");
    }
    s_.tray.DeleteTrayIcon();
    s_.timers.KillTimer(kTimerForegroundWatch);
    // Config stays open and keeps its unapplied edits, its open dialogs too: they edit the
    // window's copy and the macro library, not the keyboard, and a recording takes its keys
    // from the desktop. It is only told that the keyboard has gone.
    PostKeyboardState();
}

void TesselCore::OnKeyboardStateQuery() {
    PostKeyboardState();
}

void TesselCore::PostKeyboardState() {
    const bool present = flags_.deviceState == kDevicePresent;
    s_.poster.Post(kConfigWindowTitle, WM_KEYBOARD_STATE,
                   present ? kKeyboardPresent : kKeyboardAbsent, 0);
}

void TesselCore::CloseConfig() {
    // config first closes its open dialogs, then itself.
    if (!s_.poster.Exists(kConfigWindowTitle)) return;
    PostToConfig(WM_CLOSE_CHILD_DIALOGS);
    PostToConfig(WM_CLOSE);
}

void TesselCore::Publish() {
    NoteProfile();
    if (!sharedBlock_) return;
    working_.Read([&](const SettingsRecord& r) { s_.store.WriteShared(r); });
}

void TesselCore::NoteProfile() {
    const int profile = working_.Read([](const SettingsRecord& r) { return r.currentProfile; });
    if (profile == notedProfile_) return;
    notedProfile_ = profile;
    if (profileListener_) profileListener_(profile);
}

void TesselCore::SetProfileListener(std::function<void(int)> listener) {
    profileListener_ = std::move(listener);
}

void TesselCore::StoreAndAnnounce() {
    Publish();
    Save();
    PostToConfig(WM_SETTINGS_CHANGED);
}

void TesselCore::Save() {
    int error = working_.Read([&](const SettingsRecord& r) { return s_.store.WriteFile(r); });
    if (error == 0) return;
    // Ours: the user learns that the keyboard's change is not on disk. A negative error is
    // a file that could not be read, which is kept rather than saved over.
    DebugPrintf("Tessel: could not save %s: %s%s\n", s_.store.FilePath().c_str(),
                error < 0 ? "it could not be read, and is kept: " : "",
                std::strerror(error < 0 ? -error : error));
    s_.poster.Post(kConfigWindowTitle, WM_SAVE_FAILED, kSavedSettingsFile, error);
}

void TesselCore::NotifyOsdProfile() {
    int32_t profile = working_.Read([](const SettingsRecord& r) { return r.currentProfile; });
    s_.poster.Post(kOsdWindowTitle, WM_OSD_COMMAND, kOsdProfileNotice,
                   int64_t(uint32_t(profile & 0xFFFF) << 16));
}

void TesselCore::PostToConfig(uint32_t msg) {
    s_.poster.Post(kConfigWindowTitle, msg, 0, 0);
}

}  // namespace orvel
