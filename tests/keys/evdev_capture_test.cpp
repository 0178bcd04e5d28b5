// SPDX-License-Identifier: MIT
// Capture from an input device node (a FUSE stand-in answering the evdev ioctls): events become
// reports while the device is grabbed, and a key held when capture starts keeps the device
// ungrabbed until it is let go.

#include "platform/keyboard/evdev_capture.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <tuple>
#include <vector>

#include "fuse_evdev.h"
#include "platform/debug_output.h"
#include "platform/window_messages.h"

namespace orvel {
namespace {

using Report = std::tuple<uint32_t, uint64_t, int64_t>;

class WaitingTarget final : public CaptureTarget {
public:
    ~WaitingTarget() override { DetachFromCapture(); }
    void Post(uint32_t message, uint64_t wParam, int64_t lParam) override {
        std::lock_guard guard(lock_);
        reports_.emplace_back(message, wParam, lParam);
        changed_.notify_all();
    }
    // The reports once there are `count`; the bound only keeps a broken run from hanging.
    std::vector<Report> WaitFor(std::size_t count) {
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(20),
                          [&] { return reports_.size() >= count; });
        return reports_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Report> reports_;
};

class EvdevCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device_ = testing::FuseEvdev::Mount(error);
        if (!device_) GTEST_SKIP() << error;
        unsetenv("DISPLAY");
        setenv("XKB_DEFAULT_LAYOUT", "us", 1);
        SetKeyCaptureBackends({[folder = device_->folder()] {
            // The stand-in reads the grab flag through a pointer.
            DeviceGrab grab = [](int fd, bool on) {
                int flag = on;
                return ioctl(fd, EVIOCGRAB, &flag) == 0;
            };
            return std::unique_ptr<KeyCaptureBackend>(std::make_unique<EvdevCapture>(folder, grab));
        }});
    }
    void TearDown() override {
        RemoveKeyCapture();
        SetKeyCaptureBackends({});
    }

    std::unique_ptr<testing::FuseEvdev> device_;
};

TEST_F(EvdevCaptureTest, GrabbedDeviceReportsPressesRepeatsAndReleases) {
    WaitingTarget target;
    ScopedDebugCapture debug;
    ASSERT_TRUE(InstallKeyCapture(&target));
    EXPECT_NE(debug.text().find("keystroke capture: input device grab\n"), std::string::npos);
    EXPECT_TRUE(device_->WaitUntilGrabbed(true));
    device_->QueueKeys({{KEY_A, 1}, {KEY_A, 2}, {KEY_A, 0}, {KEY_KPENTER, 1}, {KEY_KPENTER, 0}});
    const std::vector<Report> expected = {
        {WM_KEY_CAPTURED, 0x41, 0x00}, {WM_KEY_CAPTURED, 0x41, 0x00}, {WM_KEY_CAPTURED, 0x41, 0x80},
        {WM_KEY_CAPTURED, 0x0D, 0x01}, {WM_KEY_CAPTURED, 0x0D, 0x81},
    };
    EXPECT_EQ(target.WaitFor(expected.size()), expected);
    RemoveKeyCapture();
    EXPECT_TRUE(device_->WaitUntilGrabbed(false));
}

TEST_F(EvdevCaptureTest, KeyHeldAtStartIsLetGoToTheDesktopFirst) {
    // Enter, pressed to start capture, is still down: taking its release from the desktop
    // would leave the key repeating there.
    device_->SetKeysDown({KEY_ENTER});
    WaitingTarget target;
    ASSERT_TRUE(InstallKeyCapture(&target));
    EXPECT_FALSE(device_->grabbed());
    device_->SetKeysDown({});
    device_->QueueKeys({{KEY_ENTER, 0}});
    EXPECT_TRUE(device_->WaitUntilGrabbed(true));
    device_->QueueKeys({{KEY_B, 1}, {KEY_B, 0}});
    const std::vector<Report> expected = {{WM_KEY_CAPTURED, 0x42, 0x00},
                                          {WM_KEY_CAPTURED, 0x42, 0x80}};
    EXPECT_EQ(target.WaitFor(expected.size()), expected) << "the release of Enter is not reported";
}

}  // namespace
}  // namespace orvel
