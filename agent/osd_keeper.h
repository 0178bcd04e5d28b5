// SPDX-License-Identifier: MIT
#pragma once
// Keeps osd running while the agent runs: started at start-up, started again when it ends
// (at most kOsdRestartsPerMinute times in any minute; a later end waits for the minute to
// pass), told the current profile once its window answers again, and ended with the agent.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>

#include "agent/agent_services.h"
#include "agent/clock.h"

namespace orvel {

inline constexpr int kOsdRestartsPerMinute = 3;
inline constexpr int kOsdKeeperTickMs = 250;
// How long a restarted osd has to open its window before the agent stops waiting for it.
inline constexpr int kOsdAnswerWaitMs = 10000;

class OsdKeeper {
  public:
    struct Services {
        ProgramLauncher& launcher;
        WindowPoster& poster;
        TimerService& timers;
        Clock& clock;
        // The notice that tells a fresh osd the current state.
        std::function<void()> tellState;
    };

    explicit OsdKeeper(Services services) : s_(std::move(services)) {}

    void Start(const std::filesystem::path& program);
    // The program around the core saw osd end.
    void OnEnded();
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
    bool tellDue_ = false;
    int64_t tellDeadline_ = 0;
    bool timerOn_ = false;
};

}  // namespace orvel
