// SPDX-License-Identifier: MIT
#include "platform/keyboard/x_grab_capture.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
// This C header names a field "explicit".
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#include <cerrno>
#include <cstdlib>

#include "platform/debug_output.h"
#include "platform/keyboard/key_translation.h"
#include "platform/keyboard/xkb_layout.h"

namespace orvel {
namespace {

xcb_window_t RootWindow(xcb_connection_t* connection, int screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
    return it.rem ? it.data->root : XCB_NONE;
}

// Held keys then repeat as presses without releases in between, as auto-repeat reaches the
// target everywhere else.
void AskForDetectableAutoRepeat(xcb_connection_t* connection) {
    auto cookie = xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                           XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                           XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    free(xcb_xkb_per_client_flags_reply(connection, cookie, nullptr));
}

}  // namespace

bool XGrabCapture::Start() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    // Under Wayland the X server only sees keys meant for X clients: a grab there would
    // "succeed" and yet miss every key typed into a Wayland window, this program's included.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) {
        DebugOutput("keystroke capture: no X server grab in a Wayland session\n");
        return false;
    }
    int screen = 0;
    connection_ = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection_)) {
        Close();
        return false;
    }
    // Reading the keymap also sets up the keyboard extension on this connection.
    layout_ = LoadXServerKeyboardLayout(connection_);
    if (layout_)
        AskForDetectableAutoRepeat(connection_);
    else
        layout_ = FixedUsLayout();

    auto cookie = xcb_grab_keyboard(connection_, 0, RootWindow(connection_, screen),
                                    XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(connection_, cookie, nullptr);
    int status = reply ? reply->status : -1;
    free(reply);
    if (status != XCB_GRAB_STATUS_SUCCESS) {
        DebugPrintf("keystroke capture: the X server refused the keyboard grab (%d)\n", status);
        Close();
        return false;
    }
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        Close();
        return false;
    }
    reader_ = std::thread([this] { Run(); });
    return true;
}

void XGrabCapture::Run() {
    pollfd fds[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            uint8_t type = event->response_type & 0x7F;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
                // X keycodes are Linux key codes plus 8.
                if (key->detail >= 8)
                    DeliverLinuxKey(*layout_, key->detail - 8u, type == XCB_KEY_RELEASE, key->time);
            }
            free(event);
        }
        if (xcb_connection_has_error(connection_)) {
            DebugOutput("keystroke capture: lost the X server\n");
            return;
        }
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
    }
}

void XGrabCapture::Stop() {
    if (reader_.joinable()) {
        uint64_t one = 1;
        (void)!write(wakeFd_, &one, sizeof one);
        reader_.join();
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }
    Close();
}

void XGrabCapture::Close() {
    if (connection_) xcb_disconnect(connection_);
    connection_ = nullptr;
    if (wakeFd_ >= 0) close(wakeFd_);
    wakeFd_ = -1;
}

}  // namespace orvel
