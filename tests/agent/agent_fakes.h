// SPDX-License-Identifier: MIT
#pragma once
// Recorders for everything the agent's core talks to. They all write into one log, so a test
// sees the order of device calls, sleeps, posts and shell calls exactly as they happened.

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "agent/agent_services.h"
#include "agent/clock.h"
#include "agent/device.h"
#include "agent/tessel_core.h"
#include "settings/settings_record.h"

namespace orvel::testing {

class EventLog {
  public:
    void Add(std::string entry) {
        {
            std::lock_guard lock(mutex_);
            entries_.push_back(std::move(entry));
        }
        changed_.notify_all();
    }
    std::vector<std::string> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }
    // Waits (in real time, for the worker thread) until `entry` was logged.
    bool WaitFor(const std::string& entry) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const auto& e : entries_)
                if (e == entry) return true;
            return false;
        });
    }
    // The log with runs of 100 ms sleeps folded into one "~N" entry (N = their total in ms).
    std::vector<std::string> Folded() const {
        std::vector<std::string> out;
        int run = 0;
        auto flush = [&] {
            if (run) out.push_back("~" + std::to_string(run));
            run = 0;
        };
        for (const auto& e : entries()) {
            if (e == "sleep 100") {
                run += 100;
                continue;
            }
            flush();
            out.push_back(e);
        }
        flush();
        return out;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> entries_;
};

inline std::string Hex(const uint8_t* bytes, int n) {
    std::string s;
    char b[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        s += b;
    }
    return s;
}

class FakeClock final : public Clock {
  public:
    explicit FakeClock(EventLog& log) : log_(log) {}
    void SleepMs(int ms) override {
        log_.Add("sleep " + std::to_string(ms));
        int count = ++sleeps_;
        if (onSleep) onSleep(count);
    }
    // Moves only when a test sets it: sleeps of two threads would make it unpredictable.
    int64_t NowMs() override { return now; }
    std::function<void(int count)> onSleep;
    std::atomic<int64_t> now{0};

  private:
    EventLog& log_;
    std::atomic<int> sleeps_{0};  // the window thread and the worker both sleep
};

// The keyboard: logs "set:ID" per report (the bytes are kept in `sent`), "get" per status
// read, and answers the reads from `statusAnswers` (then "done"). -1 is a failed read.
class FakeKeyboard {
  public:
    explicit FakeKeyboard(EventLog& log) : log_(log) {}

    DeviceFunctions Functions() {
        DeviceFunctions f;
        f.openDevMonitor = [this](void*, uint32_t a, uint32_t b) {
            log_.Add("open monitor " + std::to_string(a) + " " + std::to_string(b));
            return 1;
        };
        f.openFeatureDevice = [this] {
            log_.Add("open feature");
            return present ? 1 : 0;
        };
        f.closeFeatureDevice = [this] { log_.Add("close feature"); };
        f.closeDevMonitor = [this] { log_.Add("close monitor"); };
        f.setFeature = [this](uint8_t* b, int n) {
            {
                std::lock_guard lock(mutex_);
                sent.emplace_back(b, b + n);
            }
            char id[8];
            std::snprintf(id, sizeof id, "set:%02X", b[0]);
            log_.Add(id);
            if (onSet) onSet(b[0]);
            if (refuseNext > 0) {
                --refuseNext;
                return 0;
            }
            return refuse ? 0 : 1;
        };
        f.getFeature = [this](uint8_t* b, int n) {
            log_.Add("get");
            if (n != 3 || b[0] != 4) return 0;
            int answer = 1;
            std::lock_guard lock(mutex_);
            if (!statusAnswers.empty()) {
                answer = statusAnswers.front();
                statusAnswers.erase(statusAnswers.begin());
            }
            if (answer < 0) return 0;
            b[1] = uint8_t(answer);
            return 1;
        };
        return f;
    }
    std::vector<std::vector<uint8_t>> Sent() {
        std::lock_guard lock(mutex_);
        return sent;
    }

    bool present = true;
    bool refuse = false;
    std::atomic<int> refuseNext{0};  // the next N reports are refused
    std::vector<int> statusAnswers;
    std::function<void(uint8_t id)> onSet;
    std::vector<std::vector<uint8_t>> sent;

  private:
    EventLog& log_;
    std::mutex mutex_;
};

// Every service of the core, recording into the log. Windows in `openWindows` exist.
class FakeWorld final : public StartupHost,
                        public RecordStore,
                        public WindowPoster,
                        public TimerService,
                        public TrayControl,
                        public Customizer,
                        public ForegroundWatch,
                        public ProgramLauncher,
                        public MainWindowControl {
  public:
    explicit FakeWorld(EventLog& log) : log_(log), keyboard(log), clock(log) {
        fileRecord = std::make_unique<SettingsRecord>();
        sharedRecord = std::make_unique<SettingsRecord>();
    }

    TesselServices Services() {
        return {*this, *this, *this, clock, *this, *this, *this, *this, *this, *this};
    }

    // StartupHost
    bool SetWindowTitle() override {
        log_.Add("title");
        return true;
    }
    std::filesystem::path AgentFolder() override { return "/agent"; }
    void LoadLanguageModule(const std::filesystem::path& p) override {
        log_.Add("load " + p.string());
    }
    DeviceFunctions LoadDeviceLibrary(const std::filesystem::path& p) override {
        log_.Add("load " + p.string());
        return libraryMissing ? DeviceFunctions{} : keyboard.Functions();
    }
    void* DeviceWindowHandle() override { return this; }
    void UnloadDeviceLibrary() override { log_.Add("unload featlink"); }
    void UnloadLanguageModule() override { log_.Add("unload lan"); }

    // RecordStore
    void ReadFile(SettingsRecord& r) override {
        log_.Add("read file");
        r = *fileRecord;
    }
    int WriteFile(const SettingsRecord& r) override {
        log_.Add("write file");
        if (writeError == 0) *fileRecord = r;
        return writeError;
    }
    std::filesystem::path FilePath() override { return "/agent/Config/Config.data"; }
    bool CreateShareLock() override {
        log_.Add("share lock");
        return !shareLockTaken;
    }
    bool CreateSharedBlock() override {
        log_.Add("shared block");
        return true;
    }
    bool ReadShared(SettingsRecord& r) override {
        log_.Add("read shared");
        r = *sharedRecord;
        return true;
    }
    bool WriteShared(const SettingsRecord& r) override {
        log_.Add("write shared");
        *sharedRecord = r;
        return true;
    }
    void CloseShared() override { log_.Add("close shared"); }

    // WindowPoster
    bool Exists(const char* title) override { return openWindows.count(title) != 0; }
    bool Post(const char* title, uint32_t msg, uint64_t w, int64_t l) override {
        if (!Exists(title)) return false;
        log_.Add("post " + std::string(title) + " " + std::to_string(msg) + " " +
                 std::to_string(w) + " " + std::to_string(l));
        return true;
    }

    void StartTimer(int id, int ms) override {
        log_.Add("timer " + std::to_string(id) + " " + std::to_string(ms));
    }
    void KillTimer(int id) override { log_.Add("kill " + std::to_string(id)); }
    void AddTrayIcon() override { log_.Add("tray add"); }
    void DeleteTrayIcon() override { log_.Add("tray delete"); }
    void OnCustomizer() override { log_.Add("customizer"); }
    std::optional<int> SwitchTarget(const SettingsRecord& r) override {
        log_.Add("foreground tick " + std::to_string(r.currentProfile));
        return foregroundTarget;
    }
    bool StartProgram(const std::filesystem::path& p) override {
        log_.Add("start " + p.string());
        return !startFails;
    }
    void EndProgram(const std::filesystem::path& p) override { log_.Add("end " + p.string()); }
    void StartOnScreenKeyboard() override { log_.Add("start osk"); }
    void ShowInCorner() override { log_.Add("show"); }
    void Hide() override { log_.Add("hide"); }

    std::set<std::string> openWindows;
    std::optional<int> foregroundTarget;
    bool shareLockTaken = false;
    bool libraryMissing = false;
    bool startFails = false;
    int writeError = 0;  // what WriteFile answers; the file keeps its record unless 0
    std::unique_ptr<SettingsRecord> fileRecord;
    std::unique_ptr<SettingsRecord> sharedRecord;

  private:
    EventLog& log_;

  public:
    FakeKeyboard keyboard;
    FakeClock clock;
};

}  // namespace orvel::testing
