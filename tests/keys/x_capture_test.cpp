// SPDX-License-Identifier: MIT
// Keystroke capture against a real X server: keys typed through the server's test extension
// reach the capture target in order and no other client.

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/debug_output.h"
#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/xkb_layout.h"
#include "platform/window_messages.h"
#include "settings/key_tables.h"
#include "x_server.h"

namespace orvel {
namespace {

using Report = std::tuple<uint32_t, uint64_t, int64_t>;

// Collects reports posted from the capture's thread.
class WaitingTarget final : public CaptureTarget {
public:
    ~WaitingTarget() override { DetachFromCapture(); }
    void Post(uint32_t message, uint64_t wParam, int64_t lParam) override {
        std::lock_guard guard(lock_);
        reports_.emplace_back(message, wParam, lParam);
        changed_.notify_all();
    }
    // The reports once there are `count`; a generous bound only keeps a broken run from hanging.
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

// Another X client: a window that has the keyboard focus and counts the keys it receives.
class FocusedWindow {
public:
    explicit FocusedWindow(const std::string& display) {
        int screenNumber = 0;
        connection_ = xcb_connect(display.c_str(), &screenNumber);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 100, 100,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                          &mask);
        xcb_map_window(connection_, window_);
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        Sync();
    }
    ~FocusedWindow() { xcb_disconnect(connection_); }

    bool HasFocus() {
        auto* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        bool focused = reply && reply->focus == window_;
        free(reply);
        return focused;
    }
    // Keys that reached the window so far. The round trip first makes sure that whatever the
    // server sent before it has arrived.
    int KeysReceived() {
        Sync();
        Drain();
        return keys_;
    }
    // Waits (bounded) until at least `count` keys have arrived.
    int WaitForKeys(int count) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Drain() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, 100);
        }
        return keys_;
    }

private:
    void Sync() {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    int Drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
            uint8_t type = e->response_type & 0x7F;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) ++keys_;
            free(e);
        }
        return keys_;
    }

    xcb_connection_t* connection_;
    xcb_window_t window_;
    int keys_ = 0;
};

class XCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::ProgramOnPath("Xvfb") || !testing::ProgramOnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed for this test";
        server_ = std::make_unique<testing::XServer>("320x240x24");
        if (!server_->running()) GTEST_SKIP() << "Xvfb did not start";
        setenv("DISPLAY", server_->display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        SetKeyCaptureBackends(SystemKeyCaptureBackends());
    }
    void TearDown() override { RemoveKeyCapture(); }

    int Type(std::vector<std::string> keys) {
        keys.insert(keys.begin(), {"xdotool", "key", "--delay", "1"});
        return testing::RunProgram(keys);
    }

    std::unique_ptr<testing::XServer> server_;
};

TEST_F(XCaptureTest, CapturedKeysReachOnlyTheTarget) {
    FocusedWindow other(server_->display());
    ASSERT_TRUE(other.HasFocus());
    ASSERT_EQ(Type({"c"}), 0);
    ASSERT_EQ(other.WaitForKeys(2), 2) << "without capture the focused window gets the keys";

    WaitingTarget target;
    ScopedDebugCapture debug;
    ASSERT_TRUE(InstallKeyCapture(&target));
    EXPECT_NE(debug.text().find("keystroke capture: X server keyboard grab\n"), std::string::npos);
    ASSERT_EQ(Type({"a", "KP_Enter", "Return", "shift+b", "Up"}), 0);
    const std::vector<Report> expected = {
        {WM_KEY_CAPTURED, 0x41, 0x00},
        {WM_KEY_CAPTURED, 0x41, 0x80},
        {WM_KEY_CAPTURED, 0x0D, 0x01},
        {WM_KEY_CAPTURED, 0x0D, 0x81},  // keypad Enter
        {WM_KEY_CAPTURED, 0x0D, 0x00},
        {WM_KEY_CAPTURED, 0x0D, 0x80},
        // xdotool lets go of a chord in the order it pressed it.
        {WM_KEY_CAPTURED, 0xA0, 0x00},
        {WM_KEY_CAPTURED, 0x42, 0x00},
        {WM_KEY_CAPTURED, 0xA0, 0x80},
        {WM_KEY_CAPTURED, 0x42, 0x80},
        {WM_KEY_CAPTURED, 0x26, 0x01},
        {WM_KEY_CAPTURED, 0x26, 0x81},
    };
    EXPECT_EQ(target.WaitFor(expected.size()), expected);
    EXPECT_NE(debug.text().find("vkcode=41,scancode=1e\n"), std::string::npos);
    EXPECT_EQ(other.KeysReceived(), 2) << "the focused window received captured keys";

    EXPECT_TRUE(RemoveKeyCapture());
    ASSERT_EQ(Type({"d"}), 0);
    EXPECT_EQ(other.WaitForKeys(4), 4) << "after removal the focused window gets keys again";
    EXPECT_EQ(target.WaitFor(0).size(), expected.size());

    EXPECT_TRUE(RemoveKeyCapture());
    const std::string text = debug.text();
    std::size_t success = text.find("UnHhook: Success \r\n");
    ASSERT_NE(success, std::string::npos) << text;
    EXPECT_NE(text.find("UnHhook: Fail \r\n", success), std::string::npos) << text;
}

TEST_F(XCaptureTest, HeldKeyRepeatsAsPresses) {
    WaitingTarget target;
    ASSERT_TRUE(InstallKeyCapture(&target));
    // Held until the server has repeated it at least twice (its default delay is 660 ms).
    ASSERT_EQ(testing::RunProgram({"xdotool", "keydown", "x", "sleep", "1", "keyup", "x"}), 0);
    std::vector<Report> reports = target.WaitFor(4);
    ASSERT_GE(reports.size(), 4u);
    for (std::size_t i = 0; i + 1 < reports.size(); ++i)
        EXPECT_EQ(reports[i], Report(WM_KEY_CAPTURED, 0x58, 0x00)) << i;
    EXPECT_EQ(reports.back(), Report(WM_KEY_CAPTURED, 0x58, 0x80));
}

TEST_F(XCaptureTest, LayoutComesFromTheServer) {
    ASSERT_EQ(testing::RunProgram({"setxkbmap", "-display", server_->display(), "fr"}), 0)
        << server_->Log();
    auto layout = LoadCurrentKeyboardLayout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(KeyCodeName(0x04, *layout, NoLanguageStrings()), u"Q");
    EXPECT_EQ(KeyCodeName(0x14, *layout, NoLanguageStrings()), u"A");

    // A captured key converts to the position it has on this layout.
    WaitingTarget target;
    ASSERT_TRUE(InstallKeyCapture(&target));
    ASSERT_EQ(Type({"a"}), 0);
    std::vector<Report> reports = target.WaitFor(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], Report(WM_KEY_CAPTURED, 0x41, 0x00));
    EXPECT_EQ(VkToKeyCode(0x41, *layout).keyCode, 0x14u);
}

TEST_F(XCaptureTest, RefusedGrabFallsThrough) {
    // Another client holds the keyboard: the grab is refused and the next backend is asked.
    int screen = 0;
    xcb_connection_t* holder = xcb_connect(server_->display().c_str(), &screen);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(holder)).data->root;
    free(xcb_grab_keyboard_reply(holder,
                                 xcb_grab_keyboard(holder, 0, root, XCB_CURRENT_TIME,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                 nullptr));
    class Never final : public KeyCaptureBackend {
        const char* Name() const override { return "never"; }
        bool Start() override { return false; }
        void Stop() override {}
    };
    SetKeyCaptureBackends({SystemKeyCaptureBackends()[0],
                           [] { return std::unique_ptr<KeyCaptureBackend>(new Never); }});
    WaitingTarget target;
    ScopedDebugCapture debug;
    EXPECT_FALSE(InstallKeyCapture(&target));
    EXPECT_NE(debug.text().find("refused the keyboard grab"), std::string::npos)
        << debug.text() << server_->Log();
    EXPECT_NE(debug.text().find("Hhook: 0\r\n"), std::string::npos);
    xcb_disconnect(holder);
}

}  // namespace
}  // namespace orvel
