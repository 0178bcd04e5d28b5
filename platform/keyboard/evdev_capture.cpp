// SPDX-License-Identifier: MIT
#include "platform/keyboard/evdev_capture.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/debug_output.h"
#include "platform/keyboard/key_translation.h"
#include "platform/keyboard/xkb_layout.h"

namespace orvel {
namespace {

bool HasBit(const unsigned long* bits, unsigned bit) {
    constexpr unsigned kBitsPerLong = sizeof(unsigned long) * CHAR_BIT;
    return (bits[bit / kBitsPerLong] >> (bit % kBitsPerLong)) & 1;
}

// A device with letter keys and Enter is a keyboard; mice and power buttons are left alone.
bool IsKeyboard(int fd) {
    unsigned long keys[KEY_MAX / (sizeof(unsigned long) * CHAR_BIT) + 1] = {};
    if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) return false;
    return HasBit(keys, KEY_A) && HasBit(keys, KEY_Z) && HasBit(keys, KEY_ENTER);
}

bool AnyKeyDown(int fd) {
    unsigned long keys[KEY_MAX / (sizeof(unsigned long) * CHAR_BIT) + 1] = {};
    if (ioctl(fd, EVIOCGKEY(sizeof keys), keys) < 0) return false;
    for (unsigned long word : keys)
        if (word) return true;
    return false;
}

}  // namespace

bool GrabInputDevice(int fd, bool grab) {
    return ioctl(fd, EVIOCGRAB, grab ? 1 : 0) == 0;
}

std::optional<DeviceKeyEvent> DecodeDeviceKeyEvent(uint16_t type, uint16_t code, int32_t value) {
    if (type != EV_KEY || value < 0 || value > 2) return std::nullopt;
    return DeviceKeyEvent{code, value == 0};
}

bool EvdevCapture::Start() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        if (entry.path().filename().string().rfind("event", 0) != 0) continue;
        int fd = open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (!IsKeyboard(fd)) {
            close(fd);
        } else if (AnyKeyDown(fd)) {
            devices_.push_back({fd, false});
        } else if (grab_(fd, true)) {
            devices_.push_back({fd, true});
        } else {
            close(fd);  // another program holds it
        }
    }
    if (devices_.empty()) return false;
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        Close();
        return false;
    }
    layout_ = LoadCurrentKeyboardLayout();
    std::size_t held = 0;
    for (const Device& device : devices_) held += device.grabbed ? 0 : 1;
    DebugPrintf("keystroke capture: %zu input devices grabbed, %zu more once their keys are up\n",
                devices_.size() - held, held);
    reader_ = std::thread([this] { Run(); });
    return true;
}

void EvdevCapture::Run() {
    std::vector<pollfd> fds;
    for (const Device& device : devices_) fds.push_back({device.fd, POLLIN, 0});
    fds.push_back({wakeFd_, POLLIN, 0});
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds.back().revents) return;
        for (std::size_t i = 0; i + 1 < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            // A device unplugged during capture stops being polled; the others go on.
            if (fds[i].revents & (POLLERR | POLLHUP)) fds[i].fd = -1;
            Device& device = devices_[i];
            input_event events[64];
            ssize_t n;
            while ((n = read(fds[i].fd, events, sizeof events)) > 0) {
                if (!device.grabbed) continue;
                for (ssize_t j = 0; j < n / ssize_t(sizeof(input_event)); ++j) {
                    const input_event& e = events[j];
                    if (auto key = DecodeDeviceKeyEvent(e.type, e.code, e.value)) {
                        uint32_t ms =
                            uint32_t(e.input_event_sec * 1000 + e.input_event_usec / 1000);
                        DeliverLinuxKey(*layout_, key->linuxCode, key->released, ms);
                    }
                }
            }
            if (!device.grabbed && fds[i].fd >= 0 && !AnyKeyDown(device.fd)) {
                device.grabbed = grab_(device.fd, true);
                if (!device.grabbed) fds[i].fd = -1;  // taken by another program meanwhile
            }
        }
    }
}

void EvdevCapture::Stop() {
    if (reader_.joinable()) {
        uint64_t one = 1;
        (void)!write(wakeFd_, &one, sizeof one);
        reader_.join();
    }
    Close();
}

void EvdevCapture::Close() {
    for (const Device& device : devices_) {
        if (device.grabbed) grab_(device.fd, false);
        close(device.fd);
    }
    devices_.clear();
    if (wakeFd_ >= 0) close(wakeFd_);
    wakeFd_ = -1;
}

}  // namespace orvel
