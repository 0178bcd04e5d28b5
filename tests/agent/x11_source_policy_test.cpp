// SPDX-License-Identifier: MIT
// When the watcher holds its connection to an X server that may be Xwayland.

#include <gtest/gtest.h>

#include "agent/x11_source_policy.h"

namespace orvel {
namespace {

const auto kXwayland = [] { return true; };
const auto kNoXwayland = [] { return false; };

TEST(X11SourcePolicy, OnAnX11SessionTheConnectionIsAlwaysHeldAndMadeAgainAtOnce) {
    X11SourcePolicy policy(false);
    EXPECT_TRUE(policy.ShouldConnect(0, false, kNoXwayland));
    EXPECT_FALSE(policy.ShouldClose(60000, true));
    policy.OnLost(61000);
    EXPECT_TRUE(policy.ShouldConnect(61000, true, kNoXwayland));
    policy.OnConnectFailed(61000);
    EXPECT_TRUE(policy.ShouldConnect(61001, false, kNoXwayland));
}

TEST(X11SourcePolicy, InAWaylandSessionX11IsAskedOnlyWhileTheDesktopCannotSayAndXwaylandRuns) {
    X11SourcePolicy policy(true);
    bool asked = false;
    const auto probe = [&] {
        asked = true;
        return true;
    };
    // The desktop's source names the program: X11 is not needed, and Xwayland is not looked for.
    EXPECT_FALSE(policy.ShouldConnect(0, true, probe));
    EXPECT_FALSE(asked);
    // It cannot: X11, but not where connecting would start an Xwayland.
    EXPECT_FALSE(policy.ShouldConnect(0, false, kNoXwayland));
    EXPECT_TRUE(policy.ShouldConnect(0, false, kXwayland));
    // Connected, and held while it is the one that can say; the desktop's source answers
    // again: closed.
    EXPECT_FALSE(policy.ShouldClose(60000, false));
    EXPECT_TRUE(policy.ShouldClose(60000, true));
}

TEST(X11SourcePolicy, InAWaylandSessionABrokenConnectionIsTriedAgainAfterAPause) {
    X11SourcePolicy policy(true);
    policy.OnLost(5000);  // Xwayland ended with its compositor
    EXPECT_FALSE(policy.ShouldConnect(5000, false, kXwayland));
    EXPECT_FALSE(policy.ShouldConnect(5000 + kX11RetryMs - 1, false, kXwayland));
    EXPECT_TRUE(policy.ShouldConnect(5000 + kX11RetryMs, false, kXwayland));
    policy.OnConnectFailed(7000);  // not up yet
    EXPECT_FALSE(policy.ShouldConnect(8000, false, kXwayland));
    EXPECT_TRUE(policy.ShouldConnect(9000, false, kXwayland));
}

}  // namespace
}  // namespace orvel
