// SPDX-License-Identifier: MIT
#pragma once
// When the foreground watcher holds its connection to the X server.
//
// On an X11 session the server is the desktop: the connection is held always, and made again
// at the next look after the server went away. In a Wayland session the X server is
// Xwayland, which sees only the X clients, and which the compositor may start when a client
// connects and stop once no client is left, or lose with its own restart. There the desktop's
// own source (its IPC, script or extension) names Wayland and X programs alike, and X11 is
// the fallback: connected only while no earlier source names the front program and an
// Xwayland is running (so the agent never starts one), closed again as soon as an earlier
// source answers (so the agent does not keep one running where the desktop can say), and
// after the connection failed or broke, tried again only after a pause.

#include <cstdint>
#include <functional>

namespace orvel {

inline constexpr int64_t kX11RetryMs = 2000;

class X11SourcePolicy {
  public:
    explicit X11SourcePolicy(bool waylandSession) : wayland_(waylandSession) {}

    // Not connected: whether to connect at this look. `earlierAnswered`: a source asked
    // before X11 named the front program. `xwaylandRunning` is asked only when it matters.
    bool ShouldConnect(int64_t now, bool earlierAnswered,
                       const std::function<bool()>& xwaylandRunning) const;
    // Connected: whether to close the connection at this look.
    bool ShouldClose(int64_t now, bool earlierAnswered) const;

    void OnConnectFailed(int64_t now);
    // The server went away (Xwayland stopped, or ended with its compositor).
    void OnLost(int64_t now);

  private:
    bool wayland_;
    int64_t retryAt_ = 0;
};

}  // namespace orvel
