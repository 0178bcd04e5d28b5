// SPDX-License-Identifier: MIT
// The automatic profile switch and the notice on GNOME Shell, run headless with private
// session and system buses and keyfile settings: the agent learns of the focus from Orvel's
// shell extension, which also draws the notice. A second, test-only extension plays the
// user's part (focusing a window) and reports what the notice looks like.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <algorithm>
#include <fstream>
#include <thread>
#include <cstdio>

#include "desktop_session.h"
#include "platform/gnome/gnome_windows.h"
#include "switch_scenario.h"

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;

class GnomeSession final : public FocusDesktop {
  public:
    GnomeSession() : folder_(self_), bus_(folder_.path(), "session"), system_(folder_.path(), "system") {
        const std::string shell = FindTool("gnome-shell");
        gdbus_ = FindTool("gdbus");
        if (shell.empty() || gdbus_.empty() || bus_.address().empty() || FindTool("Xwayland").empty())
            return;
        installed_ = true;
        const fs::path run = folder_.path();
        const fs::path extensions = run / "data" / "gnome-shell" / "extensions";
        fs::create_directories(extensions);
        fs::copy(ORVEL_GNOME_EXTENSION_DIR, extensions / "orvel@orvel.org");
        // The test hooks in the form of the shell that Orvel's own extension was chosen for.
        fs::copy(fs::path(ORVEL_SOURCE_DIR "/tests/foreground/gnome-test-extension") /
                     fs::path(ORVEL_GNOME_EXTENSION_DIR).filename(),
                 extensions / "orvel-test@orvel.org");
        fs::create_directories(run / "config" / "glib-2.0" / "settings");
        {
            // Enabled before the start, without the check against the extension's declared
            // shell versions.
            std::ofstream keyfile(run / "config" / "glib-2.0" / "settings" / "keyfile");
            keyfile << "[org/gnome/shell]\n"
                       "enabled-extensions=['orvel@orvel.org', 'orvel-test@orvel.org']\n"
                       "disable-extension-version-validation=true\n"
                       "welcome-dialog-last-shown-version='999'\n";
        }
        process_ = Process::Start(
            shell,
            {"--headless", "--wayland", "--virtual-monitor", "1280x800", "--wayland-display",
             "wayland-orvel"},
            {{"XDG_RUNTIME_DIR", run.string()},
             {"HOME", run.string()},
             {"XDG_CONFIG_HOME", (run / "config").string()},
             {"XDG_DATA_HOME", (run / "data").string()},
             {"GSETTINGS_BACKEND", "keyfile"},
             {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
             {"DBUS_SYSTEM_BUS_ADDRESS", system_.address()},
             {"XDG_CURRENT_DESKTOP", "GNOME"},
             {"DISPLAY", ""},
             {"WAYLAND_DISPLAY", ""}},
            run / "shell.log");
        started_ = WaitUntil([&] { return Call("org.orvel.ShellTest", "Notice", {}).has_value(); },
                             40s);
        if (started_) WaitUntil([&] { return !(display_ = XwaylandDisplay()).empty(); }, 20s);
    }
    ~GnomeSession() override {
        clients_.clear();
        process_.Signal(SIGTERM);
        process_.Wait(5s);
    }

    bool installed() const { return installed_; }
    bool started() const { return started_; }
    std::string Log() const override { return ReadText(folder_.path() / "shell.log"); }
    std::map<std::string, std::string> ClientEnv() const override {
        return {{"XDG_RUNTIME_DIR", folder_.path().string()},
                {"WAYLAND_DISPLAY", "wayland-orvel"},
                {"DISPLAY", display_},
                {"XAUTHORITY", authority_},
                {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                {"XDG_CURRENT_DESKTOP", "GNOME"},
                {"SWAYSOCK", ""}};
    }
    pid_t StartClient(const fs::path& program, const std::vector<std::string>& args,
                      const std::string& title) override {
        clients_.push_back(Process::Start(program, args, ClientEnv(),
                                          folder_.path() / (program.filename().string() + ".log")));
        const pid_t pid = clients_.back().pid();
        titles_[pid] = title;
        return WaitUntil([&] { return Focus(pid); }, 20s) ? pid : -1;
    }
    bool Focus(pid_t pid) override {
        const auto out = Call("org.orvel.ShellTest", "Focus", {std::to_string(pid), titles_[pid]});
        return out && out->find("true") != std::string::npos;
    }

    // `gdbus call` of a method of one of the two extensions; its printed answer.
    std::optional<std::string> Call(const std::string& service, const std::string& method,
                                    const std::vector<std::string>& args) const {
        const bool test = service == "org.orvel.ShellTest";
        std::vector<std::string> all{"call", "--session", "-d", service, "-o",
                                     test ? "/org/orvel/ShellTest" : "/org/orvel/Shell", "-m",
                                     service + "." + method};
        all.insert(all.end(), args.begin(), args.end());
        return RunCommand(gdbus_, all, ClientEnv());
    }

  private:
    // The display that Mutter's Xwayland serves: its command line names it (the one whose
    // environment holds this session's folder).
    std::string XwaylandDisplay() const {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string cmdline = ReadText(entry.path() / "cmdline");
            if (cmdline.rfind("/usr/bin/Xwayland", 0) != 0 &&
                cmdline.rfind("Xwayland", 0) != 0)
                continue;
            if (ReadText(entry.path() / "environ").find(folder_.path().string()) ==
                std::string::npos)
                continue;
            std::string display, previous;
            for (std::size_t i = 0; i < cmdline.size();) {
                const std::string arg = cmdline.c_str() + i;
                if (arg.size() > 1 && arg[0] == ':' &&
                    arg.find_first_not_of("0123456789", 1) == std::string::npos)
                    display = arg;
                if (previous == "-auth") authority_ = arg;
                previous = arg;
                i += arg.size() + 1;
            }
            if (!display.empty()) return display;
        }
        return {};
    }

    SessionUser self_{SessionUser::Self()};
    SessionFolder folder_;
    PrivateBus bus_, system_;
    std::string gdbus_, display_;
    mutable std::string authority_;  // Mutter's Xwayland admits only holders of its cookie
    Process process_;
    std::vector<Process> clients_;
    std::map<pid_t, std::string> titles_;
    bool installed_ = false, started_ = false;
};

TEST(GnomeForegroundSwitch, TheFocusedClientsProfileIsSelectedOncePerChangeAndTheNoticeShows) {
    GnomeSession gnome;
    if (!gnome.installed() || WaylandWindowProgram().empty() || FindTool("xev").empty())
        GTEST_SKIP() << "gnome-shell, Xwayland, dbus-daemon, gdbus, the Wayland test window or "
                        "xev is not installed";
    ASSERT_TRUE(gnome.started()) << gnome.Log();
    ASSERT_FALSE(gnome.ClientEnv()["DISPLAY"].empty()) << "no Xwayland";
    RunSwitchScenario(gnome, [&](pid_t other) {
        const auto focus = gnome.Call("org.orvel.Shell", "GetFocus", {});
        ASSERT_TRUE(focus);
        EXPECT_NE(focus->find("'org.example.gamea'"), std::string::npos) << *focus;

        // The notice: at the bottom right of the work area, in its colours, above everything,
        // never taking the focus or the clicks; updated in place; gone when hidden.
        ASSERT_TRUE(gnome.Call("org.orvel.Shell", "ShowNotice",
                               {"Profile 2", "#ff8000", "#202020", "0.5", "20"}));
        ASSERT_TRUE(gnome.Call("org.orvel.Shell", "ShowNotice",
                               {"Profile 3", "#00ff00", "#101010", "0.8", "20"}));
        const auto notice = gnome.Call("org.orvel.ShellTest", "Notice", {});
        ASSERT_TRUE(notice);
        int x, y, w, h, ax, ay, aw, ah;
        unsigned opacity;
        char style[512] = {};
        ASSERT_EQ(std::sscanf(notice->c_str(),
                              "(true, 'Profile 3', [%d, %d, %d, %d], [%d, %d, %d, %d], uint32 %u, "
                              "'%511[^']', false, true)",
                              &x, &y, &w, &h, &ax, &ay, &aw, &ah, &opacity, style),
                  10)
            << *notice;
        EXPECT_EQ(x + w + 10, ax + aw) << "the gap from the work area's corner, as on X11";
        EXPECT_EQ(y + h + 10, ay + ah);
        EXPECT_EQ(h, 56);
        EXPECT_EQ(opacity, 204u);  // 0.8 of 255
        EXPECT_NE(std::string(style).find("color: #00ff00"), std::string::npos) << style;
        EXPECT_NE(std::string(style).find("background-color: #101010"), std::string::npos);
        EXPECT_EQ(gnome.Call("org.orvel.Shell", "GetFocus", {}), focus);

        ASSERT_TRUE(gnome.Call("org.orvel.Shell", "HideNotice", {}));
        const auto hidden = gnome.Call("org.orvel.ShellTest", "Notice", {});
        ASSERT_TRUE(hidden);
        EXPECT_EQ(hidden->rfind("(false,", 0), 0u) << *hidden;

        // The link chooser's list of the session's windows has the native Wayland client.
        static int argc = 1;
        static char name[] = "gnome_window_list_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        std::vector<ForegroundWindow> windows;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(
                QString::fromStdString(gnome.ClientEnv()["DBUS_SESSION_BUS_ADDRESS"]), "windows");
            windows = gnome::ListWindows(bus, 3s);
        }
        QDBusConnection::disconnectFromBus("windows");
        const auto listed = std::find_if(windows.begin(), windows.end(),
                                         [&](const ForegroundWindow& window) { return window.pid == other; });
        ASSERT_NE(listed, windows.end()) << windows.size() << " windows";
        EXPECT_EQ(listed->appId, "org.example.gameb");
        EXPECT_EQ(listed->title, "org.example.gameb");
    });
}

// A GNOME session whose shell runs without the extension: the user is told once what to do.
TEST(GnomeForegroundSwitch, WithoutTheExtensionTheAgentSaysOnceHowToEnableIt) {
    SessionFolder folder(SessionUser::Self());
    PrivateBus bus(folder.path());
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    AgentWorld world;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    world.StartKeyboard();
    world.StartAgent();
    ASSERT_TRUE(world.WaitForSets(13)) << world.AgentOutput();
    std::this_thread::sleep_for(4500ms);  // over two ticks
    const std::string out = world.AgentOutput();
    const std::string hint = "gnome-extensions enable orvel@orvel.org";
    const auto first = out.find(hint);
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(hint, first + 1), std::string::npos) << out;
}

}  // namespace
}  // namespace orvel::e2e
