// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/debug_output.h"
#include "platform/keyboard/evdev_capture.h"
#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/key_translation.h"
#include "platform/keyboard/x_grab_capture.h"
#include "platform/keyboard/xkb_layout.h"
#include "platform/window_messages.h"

namespace orvel {
namespace {

using Report = std::tuple<uint32_t, uint64_t, int64_t>;

class RecordingTarget final : public CaptureTarget {
public:
    void Post(uint32_t message, uint64_t wParam, int64_t lParam) override {
        reports.emplace_back(message, wParam, lParam);
    }
    std::vector<Report> reports;
};

struct BackendLog {
    int starts = 0;
    int stops = 0;
};

class FakeBackend final : public KeyCaptureBackend {
public:
    FakeBackend(const char* name, bool works, BackendLog* log)
        : name_(name), works_(works), log_(log) {}
    const char* Name() const override { return name_; }
    bool Start() override {
        if (works_) ++log_->starts;
        return works_;
    }
    void Stop() override { ++log_->stops; }

private:
    const char* name_;
    bool works_;
    BackendLog* log_;
};

KeyCaptureBackendFactory Fake(const char* name, bool works, BackendLog* log) {
    return [=] { return std::unique_ptr<KeyCaptureBackend>(new FakeBackend(name, works, log)); };
}

class KeyCaptureTest : public ::testing::Test {
protected:
    void SetUp() override { SetKeyCaptureBackends({Fake("fake grab", true, &log)}); }
    void TearDown() override {
        RemoveKeyCapture();
        SetKeyCaptureBackends({});
    }
    BackendLog log;
};

KeyEventRecord Record(uint32_t vk, uint32_t scan, uint32_t flags) {
    return {vk, scan, flags, 1234};
}

TEST_F(KeyCaptureTest, ReportsVirtualKeyAndMaskedFlags) {
    RecordingTarget target;
    ASSERT_TRUE(InstallKeyCapture(&target));
    ScopedDebugCapture debug;
    const std::pair<uint32_t, int64_t> flags[] = {
        {0x00, 0x00}, {0x01, 0x01}, {0x80, 0x80}, {0x81, 0x81},       {0x10, 0x00},
        {0x20, 0x00}, {0x02, 0x00}, {0xB1, 0x81}, {0xFFFFFFFF, 0x81},
    };
    std::vector<Report> expected;
    for (auto [in, out] : flags) {
        KeyEventRecord r = Record(0x0D, 0x1C, in);
        EXPECT_EQ(KeyCaptureProc(0, kKeyDownMessage, &r), 1);
        expected.emplace_back(WM_KEY_CAPTURED, 0x0D, out);
    }
    EXPECT_EQ(target.reports, expected);
    KeyEventRecord r = Record(0xA5, 0x38, 0x81);
    KeyCaptureProc(0, kKeyUpMessage, &r);
    EXPECT_EQ(target.reports.back(), Report(WM_KEY_CAPTURED, 0xA5, 0x81));
    EXPECT_NE(debug.text().find("vkcode=d,scancode=1c\n"), std::string::npos);
    EXPECT_NE(debug.text().find("vkcode=a5,scancode=38\n"), std::string::npos);
}

TEST_F(KeyCaptureTest, NegativeHookCodePostsNothing) {
    RecordingTarget target;
    InstallKeyCapture(&target);
    ScopedDebugCapture debug;
    KeyEventRecord r = Record(0x41, 0x1E, 0);
    EXPECT_EQ(KeyCaptureProc(-1, kKeyDownMessage, &r), 1);
    EXPECT_TRUE(target.reports.empty());
    EXPECT_EQ(debug.text(), "");
}

TEST_F(KeyCaptureTest, InstallAndRemoveTwice) {
    RecordingTarget target;
    ScopedDebugCapture debug;
    EXPECT_TRUE(InstallKeyCapture(&target));
    EXPECT_TRUE(RemoveKeyCapture());
    EXPECT_TRUE(RemoveKeyCapture());
    EXPECT_EQ(log.starts, 1);
    EXPECT_EQ(log.stops, 1);
    // The handle is kept after removal, so both removals name it.
    const std::string text = debug.text();
    std::size_t at = text.find("Hhook: ");
    ASSERT_NE(at, std::string::npos);
    std::string hook = text.substr(at, text.find("\r\n", at) + 2 - at);
    EXPECT_NE(hook, "Hhook: 0\r\n");
    EXPECT_NE(text.find("fake grab"), std::string::npos);
    EXPECT_NE(text.find(hook + hook + "UnHhook: Success \r\n" + hook + "UnHhook: Fail \r\n"),
              std::string::npos)
        << text;
}

TEST_F(KeyCaptureTest, FailedInstallationLeavesNoHook) {
    BackendLog refused;
    SetKeyCaptureBackends({Fake("never", false, &refused)});
    RecordingTarget target;
    ScopedDebugCapture debug;
    EXPECT_FALSE(InstallKeyCapture(&target));
    EXPECT_TRUE(RemoveKeyCapture());
    EXPECT_NE(debug.text().find("Hhook: 0\r\nHhook: 0\r\nUnHhook: Fail \r\n"), std::string::npos)
        << debug.text();
}

TEST_F(KeyCaptureTest, FallsBackInOrderAndSaysWhich) {
    BackendLog first, second, third;
    SetKeyCaptureBackends(
        {Fake("first", false, &first), Fake("second", true, &second), Fake("third", true, &third)});
    RecordingTarget target;
    ScopedDebugCapture debug;
    EXPECT_TRUE(InstallKeyCapture(&target));
    EXPECT_EQ(second.starts, 1);
    EXPECT_EQ(third.starts, 0);
    EXPECT_NE(debug.text().find("keystroke capture: second\n"), std::string::npos);
}

TEST_F(KeyCaptureTest, SecondInstallationEndsTheFirst) {
    RecordingTarget a, b;
    InstallKeyCapture(&a);
    InstallKeyCapture(&b);
    EXPECT_EQ(log.starts, 2);
    EXPECT_EQ(log.stops, 1);
    KeyEventRecord r = Record(0x41, 0x1E, 0);
    KeyCaptureProc(0, kKeyDownMessage, &r);
    EXPECT_TRUE(a.reports.empty());
    EXPECT_EQ(b.reports.size(), 1u);
    RemoveKeyCapture();
    EXPECT_EQ(log.stops, 2);
}

TEST_F(KeyCaptureTest, TargetGoingAwayEndsItsCapture) {
    {
        RecordingTarget target;
        InstallKeyCapture(&target);
    }
    EXPECT_EQ(log.stops, 1);
    KeyEventRecord r = Record(0x41, 0x1E, 0);
    EXPECT_EQ(KeyCaptureProc(0, kKeyDownMessage, &r), 1);  // nobody to post to, no crash
}

TEST_F(KeyCaptureTest, CaptureControlMessage) {
    RecordingTarget target;
    EXPECT_EQ(OnCaptureControl(&target, 1), 1);
    EXPECT_EQ(log.starts, 1);
    EXPECT_EQ(OnCaptureControl(&target, 0), 1);
    EXPECT_EQ(log.stops, 1);
}

TEST(KeyTranslation, LinuxKeysBecomeRecords) {
    auto us = FixedUsLayout();
    auto fr = LoadNamedKeyboardLayout({"fr", "", "pc105", ""});
    ASSERT_TRUE(fr);
    struct Case {
        const MappedKeyboardLayout* layout;
        uint32_t linuxCode;
        bool released;
        uint32_t vk, scan, flags;
    };
    const Case cases[] = {
        {us.get(), 28, false, 0x0D, 0x1C, 0x00},  // Enter
        {us.get(), 96, false, 0x0D, 0x1C, 0x01},  // keypad Enter: Return, extended
        {us.get(), 96, true, 0x0D, 0x1C, 0x81},   {us.get(), 30, true, 0x41, 0x1E, 0x80},
        {fr.get(), 16, false, 0x41, 0x10, 0x00},   // where Q is on US keys types A here
        {fr.get(), 2, false, 0x31, 0x02, 0x00},    // the digit row keeps its digits
        {us.get(), 103, false, 0x26, 0x48, 0x01},  // Up
        {us.get(), 29, false, 0xA2, 0x1D, 0x00},  {us.get(), 97, false, 0xA3, 0x1D, 0x01},
        {us.get(), 164, false, 0xB3, 0x22, 0x01},  // play/pause
    };
    for (const Case& c : cases) {
        auto r = TranslateLinuxKey(*c.layout, c.linuxCode, c.released, 7);
        ASSERT_TRUE(r) << c.linuxCode;
        EXPECT_EQ(r->vkCode, c.vk) << c.linuxCode;
        EXPECT_EQ(r->scanCode, c.scan) << c.linuxCode;
        EXPECT_EQ(r->flags, c.flags) << c.linuxCode;
        EXPECT_EQ(r->time, 7u);
    }
    EXPECT_FALSE(TranslateLinuxKey(*us, 116, false, 0));  // power: no report
}

TEST(KeyTranslation, DeviceEventsRepeatAsPresses) {
    constexpr uint16_t kEvSyn = 0, kEvKey = 1, kEvMsc = 4;
    EXPECT_FALSE(DecodeDeviceKeyEvent(kEvKey, 30, 1)->released);
    EXPECT_TRUE(DecodeDeviceKeyEvent(kEvKey, 30, 0)->released);
    EXPECT_FALSE(DecodeDeviceKeyEvent(kEvKey, 30, 2)->released);  // auto-repeat
    EXPECT_EQ(DecodeDeviceKeyEvent(kEvKey, 30, 2)->linuxCode, 30u);
    EXPECT_FALSE(DecodeDeviceKeyEvent(kEvSyn, 0, 0));
    EXPECT_FALSE(DecodeDeviceKeyEvent(kEvMsc, 4, 0x70004));
    EXPECT_FALSE(DecodeDeviceKeyEvent(kEvKey, 30, 3));
}

TEST(XGrabCapture, NotUsedInAWaylandSession) {
    setenv("DISPLAY", ":12345", 1);
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    ScopedDebugCapture debug;
    XGrabCapture capture;
    EXPECT_FALSE(capture.Start());
    EXPECT_NE(debug.text().find("no X server grab in a Wayland session"), std::string::npos);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
}

TEST(EvdevCapture, NoReadableKeyboardMeansNoCapture) {
    EvdevCapture capture("/nonexistent-input-folder");
    EXPECT_FALSE(capture.Start());
    capture.Stop();
}

}  // namespace
}  // namespace orvel
