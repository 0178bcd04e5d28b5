#pragma once
// Capture from the kernel's input devices, each grabbed for this process alone (EVIOCGRAB), for
// sessions without an X server (Wayland, the console) where the user may read the devices.

#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/mapped_layout.h"

namespace orvel {

class EvdevCapture final : public KeyCaptureBackend {
public:
    explicit EvdevCapture(std::filesystem::path folder = "/dev/input")
        : folder_(std::move(folder)) {}
    ~EvdevCapture() override { Stop(); }
    const char* Name() const override { return "input device grab"; }
    bool Start() override;
    void Stop() override;

private:
    void Run();
    void Close();

    std::filesystem::path folder_;
    std::vector<int> devices_;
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
