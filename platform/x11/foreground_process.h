#pragma once
// The process that owns the foreground window, as far as the X server knows it: the window
// that the window manager names in _NET_ACTIVE_WINDOW, its _NET_WM_PID, or, for a client that
// does not set that property, the pid that the X-Resource extension reports for the client
// that made the window. Without an X server (a Wayland session without X clients, a console)
// nothing is found.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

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
    std::optional<pid_t> ActiveWindowPid();
    // False once the connection is lost (the X server ended).
    bool connected() const;

  private:
    struct State;
    explicit X11ForegroundWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The names of the foreground process, for the foreground watcher. Connects on first use and
// again after the X server went away, at most once per call.
class ForegroundProcessProbe {
  public:
    explicit ForegroundProcessProbe(std::string display = {});
    ~ForegroundProcessProbe();

    std::optional<ProcessNames> Probe();

  private:
    std::string display_;
    std::unique_ptr<X11ForegroundWindow> window_;
};

}  // namespace orvel
