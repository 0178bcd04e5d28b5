// SPDX-License-Identifier: MIT
#pragma once
// Capture from the kernel's input devices, each grabbed for this process alone (EVIOCGRAB), for
// sessions without an X server (Wayland, the console) where the user may read the devices.
// A keyboard with a key down is grabbed only once all its keys are up: the desktop saw that
// key go down, and had its release been taken it would go on repeating it. Its events until
// then are the desktop's and are not reported.

#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/mapped_layout.h"

namespace orvel {

// Grabs an input device for this process alone, or lets it go; true when that worked.
using DeviceGrab = bool (*)(int fd, bool grab);
bool GrabInputDevice(int fd, bool grab);

class EvdevCapture final : public KeyCaptureBackend {
public:
    // `grab` is there for stand-in devices served from user space, which cannot take the
    // kernel's argument: the flag itself, not a pointer to it.
    explicit EvdevCapture(std::filesystem::path folder = "/dev/input",
                          DeviceGrab grab = GrabInputDevice)
        : folder_(std::move(folder)), grab_(grab) {}
    ~EvdevCapture() override { Stop(); }
    const char* Name() const override { return "input device grab"; }
    bool Start() override;
    void Stop() override;

private:
    void Run();
    void Close();

    struct Device {
        int fd;
        bool grabbed;
    };

    std::filesystem::path folder_;
    DeviceGrab grab_;
    std::vector<Device> devices_;
    std::unique_ptr<MappedKeyboardLayout> layout_;
    int wakeFd_ = -1;
    std::thread reader_;
};

// A key event of an input device: value 1 pressed, 0 released, 2 auto-repeat (a press again).
struct DeviceKeyEvent {
    uint32_t linuxCode;
    bool released;
};
std::optional<DeviceKeyEvent> DecodeDeviceKeyEvent(uint16_t type, uint16_t code, int32_t value);

}  // namespace orvel
