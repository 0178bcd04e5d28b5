// SPDX-License-Identifier: MIT
#include "featlink/hid_backend.h"

#include <hidapi/hidapi.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "featlink/event_report.h"
#include "platform/debug_output.h"

namespace orvel::featlink {

namespace {

// hidapi offers no descriptor to wait on, so the reader waits in slices and looks in
// between whether it should stop; a slice bounds how long closing the watch takes.
constexpr int kReadSliceMs = 100;
constexpr std::size_t kMaxInputReport = 64;

}  // namespace

HidBackend::HidBackend(DeviceMatch match, std::unique_ptr<DeviceDirectory> directory)
    : match_(match), directory_(std::move(directory)) {}

HidBackend::~HidBackend() {
    StopMonitor();
    Close();
    // hidapi keeps its last error text between calls; the library is going away with us.
    hid_exit();
}

bool HidBackend::Open() {
    Close();
    auto keyboard = FindKeyboard(directory_->Enumerate(), match_);
    if (!keyboard) {
        DebugPrintf("featlink: no keyboard %04x:%04x\n", match_.vendorId, match_.productId);
        return false;
    }
    device_ = hid_open_path(keyboard->path.c_str());
    if (!device_) DebugPrintf("featlink: cannot open %s\n", keyboard->path.c_str());
    return device_ != nullptr;
}

void HidBackend::Close() {
    if (device_) hid_close(device_);
    device_ = nullptr;
}

bool HidBackend::SetFeature(std::span<const uint8_t> report) {
    if (!device_) return false;
    int n = hid_send_feature_report(device_, report.data(), report.size());
    return n >= 0 && static_cast<std::size_t>(n) == report.size();
}

bool HidBackend::GetFeature(std::span<uint8_t> report) {
    if (!device_) return false;
    return hid_get_feature_report(device_, report.data(), report.size()) > 0;
}

bool HidBackend::StartMonitor(DeviceListener& listener) {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return false;
    listener_ = &listener;
    // Without a watch (no udev here) a keyboard that is present still reports its events.
    monitorFd_ = directory_->OpenMonitor();
    stopping_ = false;
    auto keyboard = FindKeyboard(directory_->Enumerate(), match_);
    keyboardPath_ = keyboard ? keyboard->path : std::string();
    ++generation_;
    watcher_ = std::thread([this] { WatchNodes(); });
    reader_ = std::thread([this] { ReadInput(); });
    return true;
}

void HidBackend::StopMonitor() {
    if (!watcher_.joinable()) return;
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
    watcher_.join();
    reader_.join();
    if (monitorFd_ >= 0) directory_->CloseMonitor();
    monitorFd_ = -1;
    close(wakeFd_);
    wakeFd_ = -1;
    listener_ = nullptr;
}

void HidBackend::WatchNodes() {
    for (;;) {
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {monitorFd_, POLLIN, 0}};
        int n = poll(fds, monitorFd_ >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || fds[0].revents) return;
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
        while (auto change = directory_->ReadChange()) HandleChange(*change);
    }
}

void HidBackend::HandleChange(const NodeChange& change) {
    if (change.kind == NodeChange::Added) {
        {
            std::lock_guard lock(lock_);
            if (!keyboardPath_.empty()) return;
        }
        auto keyboard = FindKeyboard(directory_->Enumerate(), match_);
        if (!keyboard) return;
        std::lock_guard lock(lock_);
        keyboardPath_ = keyboard->path;
        ++generation_;
        listener_->OnPresence(true);
    } else {
        std::lock_guard lock(lock_);
        if (keyboardPath_.empty() || change.path != keyboardPath_) return;
        keyboardPath_.clear();
        ++generation_;
        listener_->OnPresence(false);
    }
    changed_.notify_all();
}

void HidBackend::ReadInput() {
    std::unique_lock lock(lock_);
    for (;;) {
        changed_.wait(lock, [&] {
            return stopping_ || (!keyboardPath_.empty() && failedGeneration_ != generation_);
        });
        if (stopping_) return;
        const std::string path = keyboardPath_;
        const unsigned generation = generation_;
        lock.unlock();

        // A handle of its own, so that input reads never wait behind feature reports.
        hid_device* input = hid_open_path(path.c_str());
        int n = 0;
        while (input) {
            uint8_t report[kMaxInputReport];
            n = hid_read_timeout(input, report, sizeof report, kReadSliceMs);
            std::lock_guard check(lock_);
            if (stopping_ || generation != generation_) break;
            if (n < 0) break;
            auto event = DecodeEventReport(std::span(report, n > 0 ? std::size_t(n) : 0));
            if (event) listener_->OnDeviceEvent(event->code, event->value);
        }
        if (input) hid_close(input);
        lock.lock();
        // A node that cannot be opened or read is left alone until the next arrival.
        if ((!input || n < 0) && generation == generation_) failedGeneration_ = generation;
    }
}

}  // namespace orvel::featlink
