// SPDX-License-Identifier: MIT
// The agent under a long run of switches: on a private X server, four game windows take the
// focus in turn every 200 ms (each game linked to one of the four linkable profiles) while the keyboard reports a
// value every second. Figures: switches made and selections the keyboard received; the lag
// from the last focus change to the keyboard's last selection, once no more come, when that
// selection is the focused game's profile (-1: not so within two minutes); the agent's
// memory, open descriptors and threads at the start and at the end.
//
// The run lasts ORVEL_BENCH_SOAK_SECONDS (default 300).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "agent/foreground_watch.h"
#include "agent_harness.h"
#include "settings/record_defaults.h"
#include "settings/settings_file.h"
#include "skin/language_module.h"
#include "tests/support/fake_window_manager.h"
#include "tests/support/named_process.h"
#include "tests/support/xvfb_server.h"

extern char** environ;

namespace orvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
// Game processes idle until the end of the run.
using Game = testing::NamedProcess;
using Windows = testing::FakeWindowManager;

struct Figures {
    long rssKb = 0;
    long fds = 0;
    long threads = 0;
};

Figures Sample(pid_t pid) {
    Figures f;
    const fs::path base = "/proc/" + std::to_string(pid);
    std::ifstream status(base / "status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) f.rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("Threads:", 0) == 0) f.threads = std::atol(line.c_str() + 8);
    }
    std::error_code ec;
    for (auto it = fs::directory_iterator(base / "fd", ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        ++f.fds;
    }
    return f;
}

// The profile the keyboard holds: the last selection it received, -1 for none.
int KeyboardProfile(const e2e::AgentWorld& world) {
    const auto sets = world.SetLines();
    for (auto it = sets.rbegin(); it != sets.rend(); ++it) {
        if (it->rfind("05 04 ", 0) == 0) return std::stoi(it->substr(6, 2), nullptr, 16);
    }
    return -1;
}

long CountSelections(const e2e::AgentWorld& world) {
    long n = 0;
    for (const auto& l : world.SetLines()) n += l.rfind("05 04 ", 0) == 0;
    return n;
}

void BM_SwitchSoak(benchmark::State& state) {
    const char* secondsText = std::getenv("ORVEL_BENCH_SOAK_SECONDS");
    const int seconds = secondsText ? std::max(1, std::atoi(secondsText)) : 300;
    testing::XvfbServer server;
    if (server.display().empty()) {
        state.SkipWithError("no X server");
        return;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    e2e::AgentWorld world;
    auto record = std::make_unique<SettingsRecord>();
    std::memset(record.get(), 0, sizeof *record);
    MakeDefaultRecord(*record, LanguageModule::Load(world.bundle() / "lan.dll"));
    std::vector<std::unique_ptr<Game>> games;
    for (int p = 0; p < kLinkableProfileCount; ++p) {
        const std::string name = "GAME" + std::to_string(p) + ".EXE";
        const std::u16string linked = u"C:\\Games\\GAME" + std::u16string(1, u'0' + p) + u".EXE";
        record->profiles[p].linkedProgram.assign(linked);
        games.push_back(std::make_unique<Game>(world.bundle(), name, 3600));
    }
    if (!WriteSettingsFile(*record, world.settingsFile())) {
        state.SkipWithError("the settings file could not be written");
        return;
    }
    Windows windows(server.display());
    std::vector<xcb_window_t> gameWindows;
    for (const auto& g : games) gameWindows.push_back(windows.WindowOf(g->pid()));

    world.StartKeyboard();
    world.StartConfigStandIn();
    world.StartOsdStandIn();
    e2e::Process& agent = world.StartAgent();
    if (!world.WaitForSets(13)) {
        state.SkipWithError("the agent did not start");
        return;
    }
    std::this_thread::sleep_for(1s);
    for (auto _ : state) {
        const Figures start = Sample(agent.pid());
        const long selectionsBefore = CountSelections(world);
        std::atomic<bool> running{true};
        // The keyboard's events come from a thread of their own, so that starting kbdsim
        // does not delay the focus changes.
        std::thread events([&] {
            for (int k = 1; running; ++k) {
                world.Kbdsim({"event", "0x3000", std::to_string(k & 0xFF)});
                std::this_thread::sleep_for(1s);
            }
        });
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        long switches = 0;
        int focused = 0;
        uint32_t seed = 12345;
        auto next = Clock::now();
        auto lastChange = next;
        long selectionsBeforeLast = 0;
        for (;;) {
            seed = seed * 1103515245u + 12345u;
            focused = (focused + 1 + int((seed >> 16) % 3)) % kLinkableProfileCount;  // another
            selectionsBeforeLast = CountSelections(world);
            windows.Activate(gameWindows[std::size_t(focused)]);
            lastChange = Clock::now();
            ++switches;
            next += 200ms;
            if (next >= end) break;  // the lag is timed from this last change
            std::this_thread::sleep_until(next);
        }
        running = false;
        // The keyboard has settled once no selection came for 3 s (or two minutes passed);
        // the lag runs from the last focus change to the last selection received, and counts
        // only when that selection is the focused game's profile.
        auto lastSelection = lastChange;
        long seen = selectionsBeforeLast;
        while (Clock::now() - lastSelection < 3s && Clock::now() < lastChange + 120s) {
            const long n = CountSelections(world);
            if (n != seen) {
                seen = n;
                lastSelection = Clock::now();
            }
            std::this_thread::sleep_for(5ms);
        }
        const bool held = Clock::now() - lastSelection >= 3s && KeyboardProfile(world) == focused;
        const double lagMs =
            std::chrono::duration<double, std::milli>(lastSelection - lastChange).count();
        events.join();
        const Figures finish = Sample(agent.pid());

        state.counters["seconds"] = seconds;
        state.counters["focus_changes"] = double(switches);
        state.counters["selections_received"] = double(CountSelections(world) - selectionsBefore);
        state.counters["last_change_lag_ms"] = held ? lagMs : -1;
        state.counters["rss_kB_start"] = double(start.rssKb);
        state.counters["rss_kB_end"] = double(finish.rssKb);
        state.counters["fds_start"] = double(start.fds);
        state.counters["fds_end"] = double(finish.fds);
        state.counters["threads_start"] = double(start.threads);
        state.counters["threads_end"] = double(finish.threads);
    }
    agent.Signal(SIGTERM);
    agent.Wait(5s);
}
BENCHMARK(BM_SwitchSoak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace orvel
