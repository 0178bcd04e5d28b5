// SPDX-License-Identifier: MIT
#pragma once
// Where the focused window comes from. Each desktop tells it its own way (X11 properties,
// sway's IPC socket, a KWin script, a GNOME Shell extension, the foreign-toplevel protocol);
// the watcher asks the sources in order and never learns which one answered.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvel {

struct ForegroundWindow {
    pid_t pid = 0;      // 0 where the desktop does not say
    std::string appId;  // Wayland app id or X11 class; may be empty
    std::string title;
};

class ForegroundSource {
  public:
    virtual ~ForegroundSource() = default;

    // The focused window as last reported; nullopt when this source cannot say (its desktop
    // service is gone, or the focus is on a window it does not see): ask the next source.
    virtual std::optional<ForegroundWindow> Current() = 0;
    // False once the service behind the source went away; the owner may make a new one.
    virtual bool Alive() const = 0;

    // A descriptor that turns readable when the source has news, or -1. The owner calls
    // OnReadable() then; sources on another event loop (D-Bus) call the change callback
    // themselves.
    virtual int EventDescriptor() const { return -1; }
    virtual void OnReadable() {}
    // Said by an owner that watches EventDescriptor() from now on and calls OnReadable()
    // whenever it turns readable: Current() then need not look at the descriptor itself.
    virtual void Watched() {}

    // Called, on the thread that drives the source, when the focused window may have changed.
    void SetChangeCallback(std::function<void()> callback) { changed_ = std::move(callback); }

  protected:
    void NotifyChanged() {
        if (changed_) changed_();
    }

  private:
    std::function<void()> changed_;
};

}  // namespace orvel
