// SPDX-License-Identifier: MIT
// How long a command of orvel takes against a running agent, from its start to its end, as a
// shortcut or a launcher waits for it: `orvel status --json`, `orvel use next` (answered once
// the profile is stored and the report queued) and `orvel name`, each beside `orvel --version`,
// the same program started and ended without asking anything. The agent runs headless with the
// simulated keyboard on a private session bus. The goal is under 100 ms a command.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "agent_harness.h"

extern char** environ;

namespace orvel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs `orvel ARGS` of `bundle`, its output thrown away; the exit status, or -1.
int RunOrvel(const std::filesystem::path& bundle, const std::vector<std::string>& args) {
    std::vector<std::string> words{(bundle / "orvel").string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A session bus of the benchmark's own; DBUS_SESSION_BUS_ADDRESS points to it while it lives.
class PrivateBus {
  public:
    PrivateBus() {
        char tmpl[] = "/tmp/orvel-control-bench-XXXXXX";
        dir_ = mkdtemp(tmpl);
        daemon_ = e2e::Process::Start("/usr/bin/dbus-daemon",
                                      {"--session", "--nofork", "--nopidfile", "--print-address=1"},
                                      {}, dir_ / "address");
        e2e::WaitUntil([&] { return !Address().empty(); }, 10s);
        setenv("DBUS_SESSION_BUS_ADDRESS", Address().c_str(), 1);
    }
    ~PrivateBus() {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        daemon_.Signal(SIGTERM);
        daemon_.Wait(5s);
        std::filesystem::remove_all(dir_);
    }
    // The daemon's warnings share the file with the address.
    std::string Address() const {
        std::ifstream in(dir_ / "address");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("unix:", 0) == 0) return line;
        }
        return {};
    }

  private:
    std::filesystem::path dir_;
    e2e::Process daemon_;
};

void Commands(benchmark::State& state, std::vector<std::string> args) {
    PrivateBus bus;
    if (bus.Address().empty()) {
        state.SkipWithError("no dbus-daemon");
        return;
    }
    e2e::AgentWorld world;
    world.StartKeyboard();
    world.StartAgent(/*headless=*/true);
    // Its bus interface is up before its first full send, which is let to end.
    if (!world.WaitForSets(13)) {
        state.SkipWithError("the agent did not come up");
        return;
    }
    std::this_thread::sleep_for(500ms);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int status = RunOrvel(ORVEL_BUNDLE_DIR, args);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (status != 0) {
            state.SkipWithError("the command failed");
            return;
        }
    }
}

BENCHMARK_CAPTURE(Commands, version_without_agent_call, std::vector<std::string>{"--version"})
    ->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Commands, status_json, std::vector<std::string>{"status", "--json"})
    ->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Commands, use_next, std::vector<std::string>{"use", "next"})
    ->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Commands, name, std::vector<std::string>{"name", "2", "Racing"})
    ->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvel
