// SPDX-License-Identifier: MIT
// The automatic profile switch on KDE Plasma's KWin, run headless on a private session bus:
// the agent learns of the focus through the script it loads into KWin.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "agent/reports.h"
#include "kwin_session.h"
#include "settings/record_defaults.h"
#include "settings/settings_file.h"
#include "skin/language_module.h"
#include "switch_scenario.h"

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;

TEST(KWinForegroundSwitch, TheFocusedClientsProfileIsSelectedOncePerChange) {
    KWinSession kwin;
    if (!kwin.installed() || WaylandWindowProgram().empty())
        GTEST_SKIP() << "kwin_wayland, dbus-daemon, gdbus or the Wayland test window is not "
                        "installed";
    ASSERT_TRUE(kwin.started()) << kwin.Log();
    RunSwitchScenario(kwin, [&](pid_t other) {
        // Only KWin may say which window is active: anyone else's call is refused.
        EXPECT_FALSE(RunCommand(FindTool("gdbus"),
                                {"call", "--session", "-d", "org.orvel.Agent", "-o",
                                 "/org/orvel/Agent", "-m", "org.orvel.Agent.ActiveWindowChanged",
                                 std::to_string(other), "gameb", "gameb"},
                                kwin.ClientEnv()));
    }, false, false);
}

// KWin restarted (a crash, or kwin_wayland --replace) has none of the old scripts: the agent
// sees its bus name change owner and loads the script into the new one.
TEST(KWinForegroundSwitch, AKWinStartedAgainGetsTheScriptAgain) {
    KWinSession kwin;
    if (!kwin.installed() || WaylandWindowProgram().empty())
        GTEST_SKIP() << "kwin_wayland, dbus-daemon, gdbus or the Wayland test window is "
                        "not installed";
    ASSERT_TRUE(kwin.started()) << kwin.Log();
    AgentWorld world;
    fs::copy_file(WaylandWindowProgram(), world.bundle() / "gamea");
    fs::copy_file(WaylandWindowProgram(), world.bundle() / "gameb");
    auto record = std::make_unique<SettingsRecord>();
    MakeDefaultRecord(*record, LanguageModule::Load(world.bundle() / "lan.dll"));
    record->profiles[1].linkedProgram.assign(u"/opt/games/gamea");
    record->profiles[2].linkedProgram.assign(u"/opt/games/gameb");
    ASSERT_TRUE(WriteSettingsFile(*record, world.settingsFile()));

    const pid_t a = kwin.StartClient(world.bundle() / "gamea", {"gamea"}, "gamea");
    ASSERT_GT(a, 0) << kwin.Log();
    ASSERT_TRUE(kwin.Focus(a));
    for (const auto& [name, value] : kwin.ClientEnv())
        if (name != "XDG_RUNTIME_DIR" && name != "WAYLAND_DISPLAY" && name != "DISPLAY")
            setenv(name.c_str(), value.c_str(), 1);
    world.StartKeyboard();
    world.StartOsdStandIn();
    world.StartAgent();
    ASSERT_TRUE(world.WaitForSets(13)) << world.AgentOutput();
    ASSERT_TRUE(world.WaitForOsdMessage("1324 40 65536")) << world.AgentOutput();

    ASSERT_TRUE(kwin.Restart()) << kwin.Log();
    const pid_t b = kwin.StartClient(world.bundle() / "gameb", {"gameb"}, "gameb");
    ASSERT_GT(b, 0) << kwin.Log();
    ASSERT_TRUE(kwin.Focus(b));
    EXPECT_TRUE(world.WaitForOsdMessage("1324 40 131072")) << world.AgentOutput();
    record->currentProfile = 2;
    ASSERT_TRUE(world.WaitForSets(15));
    EXPECT_EQ(world.SetLines().back(), HexLine(EncodeProfileSelect(*record)));
}

}  // namespace
}  // namespace orvel::e2e
