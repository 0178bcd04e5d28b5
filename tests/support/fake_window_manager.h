// SPDX-License-Identifier: MIT
#pragma once
// A window manager's part, played by a test or benchmark on a private X server: windows that
// name their process in _NET_WM_PID, the root's _NET_ACTIVE_WINDOW, and the EWMH check window
// by which a real manager says the screen is its own. Each request is waited for, so that a
// reader on another connection sees it as soon as the call returns.

#include <xcb/xcb.h>

#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orvel::testing {

class FakeWindowManager {
  public:
    explicit FakeWindowManager(const std::string& display)
        : connection_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~FakeWindowManager() { xcb_disconnect(connection_); }
    FakeWindowManager(const FakeWindowManager&) = delete;
    FakeWindowManager& operator=(const FakeWindowManager&) = delete;

    xcb_window_t CreateWindow() {
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return window;
    }
    // A new window of the program `pid`.
    xcb_window_t WindowOf(pid_t pid) {
        const xcb_window_t window = CreateWindow();
        SetPid(window, pid);
        return window;
    }
    void SetCardinal(xcb_window_t window, const char* property, uint32_t value, xcb_atom_t type) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(property), type, 32, 1,
                            &value);
        Sync();
    }
    void SetPid(xcb_window_t window, pid_t pid) {
        SetCardinal(window, "_NET_WM_PID", uint32_t(pid), XCB_ATOM_CARDINAL);
    }
    void Activate(xcb_window_t window) {
        SetCardinal(root_, "_NET_ACTIVE_WINDOW", window, XCB_ATOM_WINDOW);
    }
    // Names a window of this connection as the window manager's, as EWMH has it.
    void ClaimWindowManager() {
        const xcb_window_t check = CreateWindow();
        SetCardinal(check, "_NET_SUPPORTING_WM_CHECK", check, XCB_ATOM_WINDOW);
        SetCardinal(root_, "_NET_SUPPORTING_WM_CHECK", check, XCB_ATOM_WINDOW);
    }

  private:
    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }
    void Sync() {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
};

}  // namespace orvel::testing
