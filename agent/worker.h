// SPDX-License-Identifier: MIT
#pragma once
// The worker thread: its own message queue, one job at a time, in the order posted. A job is
// taken only while the keyboard is present; while it runs, workerBusy is 1. A job posted while
// the same job still waits is not queued again: every job reads what it sends when it starts,
// so the waiting one already sends what the second would, and a burst of posts costs at most
// one run of each job after the one under way.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "agent/agent_flags.h"
#include "agent/agent_services.h"

namespace orvel {

inline constexpr int kJobSendPending = 1;
inline constexpr int kJobFullSend = 2;
inline constexpr int kJobSelectProfile = 3;
// Ours: only what the keyboard refused before, sent again.
inline constexpr int kJobResendRefused = 4;

class Worker final : public JobQueue {
  public:
    using JobFunction = std::function<void(int job)>;

    Worker(AgentFlags& flags, JobFunction runJob);
    ~Worker() override;  // ends the thread if it is still running
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Start();
    // Posts a thread message; false when the thread is not running.
    bool PostThreadMessage(uint32_t msg, uint64_t wParam);
    bool PostJob(int job) override;
    // Nothing waits and nothing runs: for whoever waits for a burst of jobs to settle.
    bool Idle();
    // Asks the thread to end after the job it is running.
    void Quit();
    // Drops the jobs that wait, lets the running one end, runs `last` on the thread and ends
    // it. False (and `last` not run) when the thread is not running.
    bool QuitAfter(std::function<void()> last);
    // Waits up to `ms` for the thread to end. When it does not, the thread is left to the
    // process's end (it cannot be stopped from outside) and false comes back: the caller must
    // then keep everything the job may touch alive.
    bool JoinFor(int ms);

  private:
    struct Message {
        uint32_t msg;
        uint64_t wParam;
    };
    void Run();

    AgentFlags& flags_;
    JobFunction runJob_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;
    std::deque<Message> queue_;
    std::function<void()> last_;
    bool running_ = false;
    bool quit_ = false;
    bool finished_ = false;
    bool jobRunning_ = false;
    std::thread thread_;
};

}  // namespace orvel
