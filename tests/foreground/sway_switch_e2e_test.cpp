// SPDX-License-Identifier: MIT
// The automatic profile switch on sway: a real agent, the simulated keyboard, a headless sway
// with two Wayland clients and one Xwayland client, the focus moved with swaymsg.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "agent/reports.h"
#include "platform/sway/sway_windows.h"
#include "settings/record_defaults.h"
#include "settings/settings_file.h"
#include "skin/language_module.h"
#include "sway_session.h"
#include "switch_scenario.h"

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;

TEST(SwayForegroundSwitch, TheFocusedClientsProfileIsSelectedOncePerChange) {
    SwaySession sway;
    if (!sway.installed() || WaylandWindowProgram().empty() || FindTool("xev").empty())
        GTEST_SKIP() << "sway, swaymsg, Xwayland, the Wayland test window or xev is not installed";
    ASSERT_TRUE(sway.started()) << sway.Log();
    RunSwitchScenario(sway, [&](pid_t other) {
        // What the link chooser lists on sway: every window of the tree, Wayland ones too.
        const std::vector<ForegroundWindow> windows = sway::ListWindows(sway.socket());
        EXPECT_TRUE(std::any_of(windows.begin(), windows.end(),
                                [&](const ForegroundWindow& w) { return w.pid == other; }))
            << windows.size() << " windows listed";
    });
}

// The same desktop seen only through the foreign-toplevel protocol, as on wlroots
// compositors without sway's IPC: app ids, no pids.
class ToplevelsOnly final : public FocusDesktop {
  public:
    explicit ToplevelsOnly(SwaySession& sway) : sway_(sway) {}
    std::map<std::string, std::string> ClientEnv() const override {
        auto env = sway_.ClientEnv();
        env["SWAYSOCK"] = "";
        return env;
    }
    pid_t StartClient(const fs::path& program, const std::vector<std::string>& args,
                      const std::string& title) override {
        return sway_.StartClient(program, args, title);
    }
    bool Focus(pid_t pid) override { return sway_.Focus(pid); }
    std::string Log() const override { return sway_.Log(); }

  private:
    SwaySession& sway_;
};

TEST(ForeignToplevelForegroundSwitch, TheFocusedClientsAppIdSelectsItsProfile) {
    SwaySession sway;
    if (!sway.installed() || WaylandWindowProgram().empty() || FindTool("xev").empty())
        GTEST_SKIP() << "sway, swaymsg, Xwayland, the Wayland test window or xev is not installed";
    ASSERT_TRUE(sway.started()) << sway.Log();
    ToplevelsOnly toplevels(sway);
    RunSwitchScenario(toplevels, nullptr, true);
}

}  // namespace
}  // namespace orvel::e2e
