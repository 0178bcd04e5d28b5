// SPDX-License-Identifier: MIT
// The switching story that every desktop's test tells: two Wayland clients and one Xwayland
// client, each linked to a profile of its own, take the focus in turn.

#include "switch_scenario.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

#include "agent/reports.h"
#include "settings/record_defaults.h"
#include "settings/settings_file.h"
#include "skin/language_module.h"

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;

// A copy of `source` under the name a game would have, so that the process is told apart
// by its executable's name.
fs::path GameCopy(const fs::path& folder, const std::string& source, const std::string& name) {
    const fs::path exe = folder / name;
    fs::copy_file(source, exe);
    return exe;
}

}  // namespace

std::string WaylandWindowProgram() {
#ifdef ORVEL_WL_WINDOW
    if (access(ORVEL_WL_WINDOW, X_OK) == 0) return ORVEL_WL_WINDOW;
#endif
    return {};
}

void RunSwitchScenario(FocusDesktop& desktop, const std::function<void(pid_t)>& afterwards,
                       bool byAppId, bool withXwayland) {
    const std::string window = WaylandWindowProgram(), xev = FindTool("xev");

    AgentWorld world;
    // Matched by app id only, the Wayland clients' executables carry other names.
    const fs::path gameA = GameCopy(world.bundle(), window, byAppId ? "client1" : "gamea");
    const fs::path gameB = GameCopy(world.bundle(), window, byAppId ? "client2" : "gameb");
    const std::string appA = byAppId ? "gamea" : "org.example.gamea";
    const std::string appB = byAppId ? "GameB" : "org.example.gameb";
    const fs::path gameX = GameCopy(world.bundle(), xev, "gamex");
    auto record = std::make_unique<SettingsRecord>();
    MakeDefaultRecord(*record, LanguageModule::Load(world.bundle() / "lan.dll"));
    record->currentProfile = 1;
    record->profiles[1].linkedProgram.assign(u"/opt/games/gamea");
    record->profiles[2].linkedProgram.assign(u"/opt/games/GameB");
    record->profiles[3].linkedProgram.assign(u"C:\\Games\\gamex");
    ASSERT_TRUE(WriteSettingsFile(*record, world.settingsFile()));

    const pid_t a = desktop.StartClient(gameA, {appA}, appA);
    const pid_t b = desktop.StartClient(gameB, {appB}, appB);
    const pid_t x = withXwayland ? desktop.StartClient(gameX, {}, "Event Tester") : b;
    ASSERT_TRUE(a > 0 && b > 0 && x > 0) << desktop.Log();
    ASSERT_TRUE(desktop.Focus(a));

    // The session the agent runs in; its runtime folder is its own, so the compositor's
    // socket is named by its full path.
    const auto session = desktop.ClientEnv();
    for (const auto& [name, value] : session) {
        if (name == "XDG_RUNTIME_DIR") continue;
        const bool relativeSocket = name == "WAYLAND_DISPLAY" && !value.starts_with("/");
        const std::string v =
            relativeSocket ? (fs::path(session.at("XDG_RUNTIME_DIR")) / value).string() : value;
        setenv(name.c_str(), v.c_str(), 1);
    }
    world.StartKeyboard();
    world.StartConfigStandIn();
    world.StartOsdStandIn();
    world.StartAgent();
    ASSERT_TRUE(world.WaitForSets(13)) << world.AgentOutput();  // the first full send
    std::this_thread::sleep_for(2500ms);  // the current profile's program in front: no switch
    EXPECT_TRUE(world.OsdMessages().empty());

    // Wayland to Wayland, back, to Xwayland, and from Xwayland back to Wayland.
    struct Step {
        pid_t pid;
        int profile;
    };
    const std::vector<Step> steps = withXwayland ? std::vector<Step>{{b, 2}, {a, 1}, {x, 3}, {a, 1}}
                                                 : std::vector<Step>{{b, 2}, {a, 1}, {b, 2}, {a, 1}};
    std::size_t sets = 13;
    for (const auto& step : steps) {
        SCOPED_TRACE("profile " + std::to_string(step.profile));
        const auto since = std::chrono::steady_clock::now();
        ASSERT_TRUE(desktop.Focus(step.pid));
        ASSERT_TRUE(world.WaitForSets(++sets, 10s)) << world.AgentOutput();
        // Told by sway, not found at the next tick two seconds later.
        EXPECT_LT(std::chrono::steady_clock::now() - since, 1500ms);
        record->currentProfile = step.profile;
        EXPECT_EQ(world.SetLines().back(), HexLine(EncodeProfileSelect(*record)));
        EXPECT_TRUE(world.WaitForOsdMessage(
            "1324 40 " + std::to_string(int64_t(step.profile) << 16)));
    }
    // Whatever else the desktop's test wants to try while gamea has the focus.
    if (afterwards) afterwards(b);
    // Exactly one selection per change, also over the ticks that follow.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(world.SetLines().size(), sets);
    EXPECT_EQ(world.OsdMessages().size(), steps.size());
}

}  // namespace orvel::e2e
