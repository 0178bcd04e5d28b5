// The automatic profile switch on KDE Plasma's KWin, run headless on a private session bus:
// the agent learns of the focus through the script it loads into KWin.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "kwin_session.h"
#include "switch_scenario.h"

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;

TEST(KWinForegroundSwitch, TheFocusedClientsProfileIsSelectedOncePerChange) {
    KWinSession kwin;
    if (!kwin.installed() || WaylandWindowProgram().empty() || FindTool("xev").empty())
        GTEST_SKIP() << "kwin_wayland, Xwayland, dbus-daemon, gdbus, the Wayland test window or xev is not installed";
    ASSERT_TRUE(kwin.started()) << kwin.Log();
    RunSwitchScenario(kwin, [&](pid_t other) {
        // Only KWin may say which window is active: anyone else's call is refused.
        EXPECT_FALSE(RunCommand(FindTool("gdbus"),
                                {"call", "--session", "-d", "org.orvel.Agent", "-o",
                                 "/org/orvel/Agent", "-m", "org.orvel.Agent.ActiveWindowChanged",
                                 std::to_string(other), "gameb", "gameb"},
                                kwin.ClientEnv()));
    });
}

}  // namespace
}  // namespace orvel::e2e
