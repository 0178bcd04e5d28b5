// SPDX-License-Identifier: MIT
#pragma once
// Keeps osd running while the agent runs: started at start-up, started again when it dies (a
// signal or a failed exit; at most kOsdRestartsPerMinute times in any minute, a later death
// waits for the minute to pass), and ended with the agent. An osd that ends by itself with
// success was asked to (kind 30 or WM_CLOSE, from anyone) and stays ended. A restarted osd is
// told nothing: it shows the next notice that is due, as the first one did.

#include <cstdint>
#include <deque>
#include <filesystem>

#include "agent/agent_services.h"
#include "agent/clock.h"

namespace orvel {

inline constexpr int kOsdRestartsPerMinute = 3;
inline constexpr int kOsdKeeperTickMs = 250;

class OsdKeeper {
  public:
    struct Services {
        ProgramLauncher& launcher;
        WindowPoster& poster;
        TimerService& timers;
        Clock& clock;
    };

    explicit OsdKeeper(Services services) : s_(services) {}

    void Start(const std::filesystem::path& program);
    // The program around the core saw osd end.
    void OnEnded(ProgramEnd end);
    void OnTick();  // timer kTimerOsdKeeper
    // Asks osd to close; no restart after this.
    void Close();
    // Makes sure osd has ended (after Close, which it calls when that was not done).
    void Stop();

  private:
    bool RestartAllowed();
    void Restart();
    void UpdateTimer();

    Services s_;
    std::filesystem::path program_;
    std::deque<int64_t> restarts_;  // when the restarts of the last minute happened
    bool running_ = false;
    bool stopped_ = false;
    bool restartDue_ = false;
    bool timerOn_ = false;
};

}  // namespace orvel
