// SPDX-License-Identifier: MIT
#include "agent/osd_keeper.h"

#include "platform/debug_output.h"
#include "platform/window_messages.h"

namespace orvel {
namespace {

constexpr int64_t kMinuteMs = 60000;

}  // namespace

void OsdKeeper::Start(const std::filesystem::path& program) {
    program_ = program;
    // A stale osd would keep this one from taking the notice window's name.
    s_.launcher.EndStaleCopies(program_);
    running_ = s_.launcher.StartProgram(program_);
}

void OsdKeeper::OnEnded(ProgramEnd end) {
    running_ = false;
    if (stopped_) return;
    if (end == ProgramEnd::kCompleted) {
        DebugOutput("Tessel: osd ended on request; not started again\n");
        return;
    }
    DebugOutput("Tessel: osd died; starting it again\n");
    if (RestartAllowed()) {
        Restart();
    } else {
        DebugOutput("Tessel: osd died too often; the next start waits\n");
        restartDue_ = true;
    }
    UpdateTimer();
}

void OsdKeeper::OnTick() {
    if (stopped_) return;
    if (restartDue_ && RestartAllowed()) {
        restartDue_ = false;
        Restart();
    }
    UpdateTimer();
}

void OsdKeeper::Close() {
    if (stopped_) return;
    stopped_ = true;
    restartDue_ = false;
    UpdateTimer();
    s_.poster.Post(kOsdWindowTitle, WM_CLOSE, 0, 0);
}

void OsdKeeper::Stop() {
    Close();
    // Started a moment ago, osd may not have its window yet and would miss the close.
    if (running_) s_.launcher.EndProgram(program_);
    running_ = false;
}

bool OsdKeeper::RestartAllowed() {
    const int64_t now = s_.clock.NowMs();
    while (!restarts_.empty() && now - restarts_.front() >= kMinuteMs) restarts_.pop_front();
    return int(restarts_.size()) < kOsdRestartsPerMinute;
}

void OsdKeeper::Restart() {
    restarts_.push_back(s_.clock.NowMs());
    running_ = s_.launcher.StartProgram(program_);
    // Not started: tried again on a later tick, within the same limit.
    if (!running_) restartDue_ = true;
}

void OsdKeeper::UpdateTimer() {
    const bool want = restartDue_;
    if (want == timerOn_) return;
    timerOn_ = want;
    if (want) {
        s_.timers.StartTimer(kTimerOsdKeeper, kOsdKeeperTickMs);
    } else {
        s_.timers.KillTimer(kTimerOsdKeeper);
    }
}

}  // namespace orvel
