// SPDX-License-Identifier: MIT
#include "featlink/sim_backend.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "featlink/sim_replies.h"
#include "featlink/sim_wire.h"
#include "platform/debug_output.h"

namespace orvel::featlink {

namespace {

// A simulator that stops answering must not hang the caller's thread for ever.
constexpr int kReplyTimeoutMs = 3000;

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

SimBackend::~SimBackend() {
    StopMonitor();
    Close();
}

bool SimBackend::Open() {
    Close();
    int fd = simwire::Connect();
    if (fd < 0) {
        DebugPrintf("featlink: no simulated keyboard (%s)\n", std::strerror(errno));
        return false;
    }
    simwire::SetTimeouts(fd, kReplyTimeoutMs);
    const uint8_t open[] = {simwire::kOpen};
    auto reply = simwire::Send(fd, open) ? simwire::Receive(fd) : std::nullopt;
    if (!reply || !IsOpenAccepted(*reply)) {
        close(fd);
        return false;
    }
    deviceFd_ = fd;
    return true;
}

void SimBackend::Close() {
    CloseFd(deviceFd_);
}

bool SimBackend::SetFeature(std::span<const uint8_t> report) {
    if (deviceFd_ < 0) return false;
    std::vector<uint8_t> packet{simwire::kSet};
    packet.insert(packet.end(), report.begin(), report.end());
    auto reply = simwire::Send(deviceFd_, packet) ? simwire::Receive(deviceFd_) : std::nullopt;
    if (!reply) {
        // The simulator went away; the watch reports the removal.
        Close();
        return false;
    }
    return IsSetAccepted(*reply);
}

bool SimBackend::GetFeature(std::span<uint8_t> report) {
    if (deviceFd_ < 0) return false;
    std::vector<uint8_t> packet{simwire::kGet};
    packet.insert(packet.end(), report.begin(), report.end());
    auto reply = simwire::Send(deviceFd_, packet) ? simwire::Receive(deviceFd_) : std::nullopt;
    if (!reply) {
        Close();
        return false;
    }
    return TakeGetReply(*reply, report);
}

bool SimBackend::StartMonitor(DeviceListener& listener) {
    auto path = simwire::SocketPath();
    if (!path) return false;
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    inotifyFd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (wakeFd_ < 0 || inotifyFd_ < 0 ||
        inotify_add_watch(inotifyFd_, path->parent_path().c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
        CloseFd(wakeFd_);
        CloseFd(inotifyFd_);
        return false;
    }
    // The watch is set before the first look, so a simulator starting now is not missed.
    listener_ = &listener;
    present_ = false;
    if (!ConnectWatch(present_)) present_ = false;
    thread_ = std::thread([this] { Watch(); });
    return true;
}

void SimBackend::StopMonitor() {
    if (!thread_.joinable()) return;
    uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
    thread_.join();
    DropWatch();
    CloseFd(wakeFd_);
    CloseFd(inotifyFd_);
    listener_ = nullptr;
}

bool SimBackend::ConnectWatch(bool& present) {
    int fd = simwire::Connect();
    if (fd < 0) return false;
    simwire::SetTimeouts(fd, kReplyTimeoutMs);
    const uint8_t watch[] = {simwire::kWatch};
    auto reply = simwire::Send(fd, watch) ? simwire::Receive(fd) : std::nullopt;
    std::optional<bool> presence = reply ? DecodePresence(*reply) : std::nullopt;
    if (!presence) {
        close(fd);
        return false;
    }
    // From here on the connection only carries what the simulator reports: no timeout.
    simwire::SetTimeouts(fd, 0);
    watchFd_ = fd;
    present = *presence;
    return true;
}

void SimBackend::DropWatch() {
    CloseFd(watchFd_);
}

void SimBackend::AnnounceNewSimulator() {
    bool present = false;
    if (ConnectWatch(present) && present) {
        present_ = true;
        listener_->OnPresence(true);
    }
}

void SimBackend::Watch() {
    for (;;) {
        pollfd fds[3] = {{wakeFd_, POLLIN, 0}, {inotifyFd_, POLLIN, 0}, {watchFd_, POLLIN, 0}};
        int n = poll(fds, watchFd_ >= 0 ? 3 : 2, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents) return;
        if (fds[1].revents) {
            alignas(inotify_event) char buf[4096];
            while (read(inotifyFd_, buf, sizeof buf) > 0) {
            }
            if (watchFd_ < 0) AnnounceNewSimulator();
        }
        if (watchFd_ >= 0 && fds[2].revents) {
            auto packet = simwire::Receive(watchFd_);
            if (!packet) {
                DropWatch();
                if (present_) listener_->OnPresence(false);
                present_ = false;
                // A simulator started while this one was ending has been seen by the folder
                // watch already: look for it now.
                AnnounceNewSimulator();
                continue;
            }
            std::optional<SimNotice> notice = DecodeSimNotice(*packet);
            if (!notice) continue;
            if (notice->kind == SimNotice::Event) {
                listener_->OnDeviceEvent(notice->code, notice->value);
            } else if (notice->present != present_) {
                present_ = notice->present;
                listener_->OnPresence(present_);
            }
        }
    }
}

}  // namespace orvel::featlink
