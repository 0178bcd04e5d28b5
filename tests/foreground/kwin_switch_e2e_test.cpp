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
#include "platform/process_table.h"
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

// The agent of a Plasma session's autostart has DISPLAY and WAYLAND_DISPLAY. KWin ends (a
// crash, or replaced) and takes its Xwayland with it: the agent lives on, switches on the
// new KWin's focus and its notices show again, through the one osd it keeps.
TEST(KWinAgentLife, TheAgentOutlivesKWinAndItsXwaylandAndNoticesShowAgain) {
    KWinSession kwin(true);
    if (!kwin.installed() || WaylandWindowProgram().empty())
        GTEST_SKIP() << "kwin_wayland, dbus-daemon, gdbus or the Wayland test window is "
                        "not installed";
    ASSERT_TRUE(kwin.started()) << kwin.Log();
    if (kwin.ClientEnv().at("DISPLAY").empty()) GTEST_SKIP() << "KWin started no Xwayland";
    AgentWorld world;
    world.InstallRealOsd();
    fs::copy_file(WaylandWindowProgram(), world.bundle() / "gamea");
    fs::copy_file(WaylandWindowProgram(), world.bundle() / "gameb");
    auto record = std::make_unique<SettingsRecord>();
    MakeDefaultRecord(*record, LanguageModule::Load(world.bundle() / "lan.dll"));
    record->profiles[1].linkedProgram.assign(u"/opt/games/gamea");
    record->profiles[2].linkedProgram.assign(u"/opt/games/gameb");
    ASSERT_TRUE(WriteSettingsFile(*record, world.settingsFile()));

    std::map<std::string, std::string> session = kwin.ClientEnv();
    session.erase("XDG_RUNTIME_DIR");  // the world's own
    session["WAYLAND_DISPLAY"] = kwin.DisplayPath();
    session["QT_QPA_PLATFORM"] = "";
    setenv("DBUS_SESSION_BUS_ADDRESS", kwin.busAddress().c_str(), 1);
    world.StartKeyboard();
    Process& agent = world.StartAgentWith(session);
    const pid_t agentPid = agent.pid();

    const auto osds = [&] { return world.RunningOsds(); };
    const auto oneOsdOfTheAgent = [&] {
        const auto all = osds();
        return all.size() == 1 && all[0].parent == agentPid;
    };
    // The windows of `pid` that KWin shows, "x y width height" each.
    const auto shownBy = [&](pid_t pid) {
        return kwin
            .Evaluate("(function () { var l = workspace.windowList ? workspace.windowList() : "
                      "workspace.clientList(), o = []; for (var i = 0; "
                      "i < l.length; ++i) if (l[i].pid == " + std::to_string(pid) +
                      ") { var g = l[i].frameGeometry; o.push(g.x + ' ' + g.y + ' ' + "
                      "g.width + ' ' + g.height); } return o.join(','); })()")
            .value_or("");
    };
    // The tray icon: the agent's own item on the session bus, with the keyboard present.
    const auto trayOnTheBus = [&] {
        const std::string item = "org.kde.StatusNotifierItem-" + std::to_string(agentPid) + "-1";
        return RunCommand(FindTool("gdbus"),
                          {"call", "--session", "-d", "org.freedesktop.DBus", "-o",
                           "/org/freedesktop/DBus", "-m", "org.freedesktop.DBus.NameHasOwner", item},
                          kwin.ClientEnv())
                   .value_or("")
                   .find("true") != std::string::npos;
    };
    // Switches to `profile` with `game` in front; the notice of the switch is on screen.
    const auto switchTo = [&](const char* game, int profile) {
        const pid_t pid = kwin.StartClient(world.bundle() / game, {game}, game);
        ASSERT_GT(pid, 0) << kwin.Log();
        ASSERT_TRUE(oneOsdOfTheAgent()) << world.AgentOutput();
        const pid_t osd = osds()[0].pid;
        ASSERT_TRUE(kwin.Focus(pid));
        record->currentProfile = uint8_t(profile);
        const std::string select = HexLine(EncodeProfileSelect(*record));
        EXPECT_TRUE(WaitUntil(
            [&] { return !world.SetLines().empty() && world.SetLines().back() == select; }, 10s))
            << game << "\n" << world.AgentOutput();
        std::string shown;
        EXPECT_TRUE(WaitUntil([&] { return !(shown = shownBy(osd)).empty(); }, 3s))
            << "no notice of osd " << osd << " after the switch to " << game << "\n"
            << world.AgentOutput() << kwin.Log();
    };

    ASSERT_TRUE(world.WaitForSets(13)) << world.AgentOutput();
    ASSERT_TRUE(WaitUntil(oneOsdOfTheAgent, 10s)) << world.AgentOutput();
    ASSERT_TRUE(WaitUntil([&] { return world.AgentOutput().find("osd: notices through layer-shell") !=
                                       std::string::npos; }, 10s)) << world.AgentOutput();
    EXPECT_TRUE(WaitUntil(trayOnTheBus, 10s)) << world.AgentOutput();
    switchTo("gamea", 1);

    ASSERT_TRUE(kwin.Restart()) << kwin.Log();
    ASSERT_FALSE(kwin.ClientEnv().at("DISPLAY").empty()) << "no Xwayland the second time";
    EXPECT_TRUE(agent.running()) << world.AgentOutput();
    ASSERT_EQ(agent.pid(), agentPid);
    switchTo("gameb", 2);
    EXPECT_TRUE(agent.running()) << world.AgentOutput();
    EXPECT_TRUE(oneOsdOfTheAgent()) << world.AgentOutput();
    EXPECT_TRUE(trayOnTheBus());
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
