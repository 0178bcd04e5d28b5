// SPDX-License-Identifier: MIT
// The automatic profile switch on KDE Plasma's KWin, run headless on a private session bus:
// the agent learns of the focus through the script it loads into KWin.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <algorithm>
#include <fstream>

#include "agent/reports.h"
#include "kwin_session.h"
#include "platform/kwin/kwin_windows.h"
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

// The link chooser's list of KWin's windows: a native Wayland client is there with its pid,
// class and title, asked for once, within the time limit.
TEST(KWinWindowList, ListsANativeWaylandClient) {
    KWinSession kwin;
    if (!kwin.installed() || WaylandWindowProgram().empty())
        GTEST_SKIP() << "kwin_wayland, dbus-daemon, gdbus or the Wayland test window is not "
                        "installed";
    ASSERT_TRUE(kwin.started()) << kwin.Log();
    static int argc = 1;
    static char name[] = "kwin_window_list_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    const pid_t game = kwin.StartClient(WaylandWindowProgram(),
                                        {"org.example.listed", "Listed Game"}, "Listed Game");
    ASSERT_GT(game, 0) << kwin.Log();

    char tmpl[] = "/tmp/orvel-kwin-list-XXXXXX";
    const fs::path folder = mkdtemp(tmpl);
    std::vector<ForegroundWindow> windows;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(
            QString::fromStdString(kwin.busAddress()), "window-list");
        const auto start = std::chrono::steady_clock::now();
        windows = kwin::ListWindows(bus, folder / "list.js", 3s);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3500ms);
        EXPECT_FALSE(fs::exists(folder / "list.js")) << "the script's file is removed";
        // A second chooser later finds the same: the one-off script did not stay loaded.
        EXPECT_EQ(kwin::ListWindows(bus, folder / "list.js", 3s).size(), windows.size());
    }
    QDBusConnection::disconnectFromBus("window-list");
    fs::remove_all(folder);
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [&](const ForegroundWindow& w) { return w.pid == game; });
    ASSERT_NE(it, windows.end()) << kwin.Log();
    EXPECT_EQ(it->title, "Listed Game");
    EXPECT_EQ(it->appId, "org.example.listed");
}

}  // namespace
}  // namespace orvel::e2e
