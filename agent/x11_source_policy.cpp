// SPDX-License-Identifier: MIT
#include "agent/x11_source_policy.h"

namespace orvel {

bool X11SourcePolicy::ShouldConnect(int64_t now, bool earlierAnswered,
                                    const std::function<bool()>& xwaylandRunning) const {
    if (!wayland_) return true;
    return !earlierAnswered && now >= retryAt_ && xwaylandRunning();
}

bool X11SourcePolicy::ShouldClose(int64_t, bool earlierAnswered) const {
    return wayland_ && earlierAnswered;
}

void X11SourcePolicy::OnConnectFailed(int64_t now) {
    retryAt_ = now + kX11RetryMs;
}

void X11SourcePolicy::OnLost(int64_t now) {
    retryAt_ = now + kX11RetryMs;
}

}  // namespace orvel
