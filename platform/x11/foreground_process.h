// SPDX-License-Identifier: MIT
#pragma once
// The process that owns the foreground window, as far as the X server knows it: the window
// that the window manager names in _NET_ACTIVE_WINDOW, and the pid that the X-Resource
// extension reports for the client that made the window, or, where the server cannot say,
// its _NET_WM_PID (which a sandboxed client writes in its own pid namespace's numbers). Without an X server (a Wayland session without X clients, a console)
// nothing is found.
//
// The server tells of changes: the root window's _NET_ACTIVE_WINDOW and the active window's
// _NET_WM_PID are watched (PropertyNotify), and the last answer is kept until one of them
// changes, so asking costs no round trip while nothing happens.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foreground_source.h"
#include "platform/x11/process_names.h"

namespace orvel {

class X11ForegroundWindow {
  public:
    // nullptr when no X server answers on `display` ($DISPLAY when null).
    static std::unique_ptr<X11ForegroundWindow> Connect(const char* display = nullptr);
    ~X11ForegroundWindow();
    X11ForegroundWindow(const X11ForegroundWindow&) = delete;
    X11ForegroundWindow& operator=(const X11ForegroundWindow&) = delete;

    // The active window's owner; nullopt when there is no active window or no pid for it.
    // Takes in the events that arrived, and asks the server again only after one of them.
    // `queuedOnly`: the events already read off the socket, for an owner that reads the
    // socket itself (ReadEvents) whenever it turns readable; else the socket is read too.
    std::optional<pid_t> ActiveWindowPid(bool queuedOnly = false);
    // The class in the WM_CLASS of the window that ActiveWindowPid() last found (its instance
    // name where the class is empty); empty when there is none.
    std::string ActiveWindowClass() const;
    // Reads the events that arrived, without waiting; true when the answer may have changed.
    bool ReadEvents();
    // The connection's socket: readable when the server sent something.
    int descriptor() const;
    // False once the connection is lost (the X server ended).
    bool connected() const;
    // How many times the server was asked for the active window and its pid.
    uint64_t queries() const;

  private:
    struct State;
    explicit X11ForegroundWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The X11 source of the watcher. It answers only for a program's window: under a Wayland
// session an active window of 0, or one of the compositor's own, means that a Wayland window
// has the focus, and the next source is asked then.
class X11ForegroundSource final : public ForegroundSource {
  public:
    static std::unique_ptr<X11ForegroundSource> Connect(const char* display = nullptr);
    std::optional<ForegroundWindow> Current() override;
    bool Alive() const override;
    int EventDescriptor() const override;
    void OnReadable() override;
    void Watched() override { watched_ = true; }

  private:
    explicit X11ForegroundSource(std::unique_ptr<X11ForegroundWindow> window)
        : window_(std::move(window)) {}
    std::unique_ptr<X11ForegroundWindow> window_;
    // Once the owner reads the socket on its own, a look reads nothing from it: an idle
    // look costs no system call.
    bool watched_ = false;
};

// The names of the foreground process, for the foreground watcher. Connects on first use and
// again after the X server went away, at most once per call.
class ForegroundProcessProbe {
  public:
    explicit ForegroundProcessProbe(std::string display = {});
    ~ForegroundProcessProbe();

    std::optional<ProcessNames> Probe();
    X11ForegroundWindow* window() { return window_.get(); }

  private:
    std::string display_;
    std::unique_ptr<X11ForegroundWindow> window_;
};

}  // namespace orvel
