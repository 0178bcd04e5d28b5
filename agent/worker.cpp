// SPDX-License-Identifier: MIT
#include "agent/worker.h"

#include <algorithm>
#include <chrono>

#include "platform/window_messages.h"

namespace orvel {

Worker::Worker(AgentFlags& flags, JobFunction runJob) : flags_(flags), runJob_(std::move(runJob)) {}

Worker::~Worker() {
    Quit();
    if (thread_.joinable()) thread_.join();
}

void Worker::Start() {
    std::lock_guard lock(mutex_);
    if (running_) return;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
}

bool Worker::PostThreadMessage(uint32_t msg, uint64_t wParam) {
    {
        std::lock_guard lock(mutex_);
        if (!running_ || quit_) return false;
        const bool waiting = std::any_of(queue_.begin(), queue_.end(), [&](const Message& m) {
            return m.msg == msg && m.wParam == wParam;
        });
        if (msg == WM_WORKER_JOB && waiting) return true;
        queue_.push_back({msg, wParam});
    }
    wake_.notify_one();
    return true;
}

bool Worker::PostJob(int job) {
    return PostThreadMessage(WM_WORKER_JOB, uint64_t(job));
}

void Worker::Quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
}

bool Worker::Idle() {
    std::lock_guard lock(mutex_);
    return queue_.empty() && !jobRunning_;
}

bool Worker::QuitAfter(std::function<void()> last) {
    {
        std::lock_guard lock(mutex_);
        if (!running_ || quit_) return false;
        queue_.clear();
        last_ = std::move(last);
        quit_ = true;
    }
    wake_.notify_one();
    return true;
}

bool Worker::JoinFor(int ms) {
    if (!thread_.joinable()) return true;
    std::unique_lock lock(mutex_);
    bool done = ended_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return finished_; });
    lock.unlock();
    if (done) {
        thread_.join();
    } else {
        thread_.detach();
    }
    return done;
}

void Worker::Run() {
    for (;;) {
        Message m;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            if (quit_) break;
            m = queue_.front();
            queue_.pop_front();
            if (m.msg != WM_WORKER_JOB || flags_.deviceState.load() != kDevicePresent) continue;
            // Under the lock that Quit takes: once Quit has returned, a job either shows as
            // busy (and can be cancelled) or never starts.
            flags_.workerBusy = 1;
            flags_.cancelSend = 0;
            jobRunning_ = true;
        }
        runJob_(int(m.wParam));
        flags_.workerBusy = 0;
        std::lock_guard lock(mutex_);
        jobRunning_ = false;
    }
    std::function<void()> last;
    {
        std::lock_guard lock(mutex_);
        last = std::move(last_);
    }
    if (last) last();
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        running_ = false;
    }
    ended_.notify_all();
}

}  // namespace orvel
