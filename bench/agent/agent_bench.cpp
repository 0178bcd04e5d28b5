// SPDX-License-Identifier: MIT
// What the agent costs: a full send and an apply of one key against a simulated keyboard that
// answers at once, each beside the protocol's own minimum (its fixed pauses and first poll
// delays, counted by running the same send on a clock that only adds up its sleeps); and the
// agent's memory, CPU time and wake-ups while idle beside a bare Qt tray program.
//
// The idle run is a user's desktop: a private X server with a window manager (openbox), a
// session bus, a tray (trayer) and a program's window in front; the agent with its tray icon,
// its notice program and its debug output off, as users run it, and the bare program with its
// icon in the same tray. It lasts ORVEL_BENCH_IDLE_SECONDS (default 60), cut into
// ORVEL_BENCH_IDLE_ROUNDS rounds (default 4) in which the two are sampled in alternating
// order; the figures are the rounds' medians, and the ratios the agent's over the bare
// program's. ORVEL_BENCH_AGENT names another agent program to measure in the same desktop (a
// build of another version). CPU time and wake-ups come from the scheduler's own per-thread
// figures (schedstat: time on a processor, and the number of times a thread was put on one).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "agent/report_sender.h"
#include "agent/shell/featlink_library.h"
#include "agent/shell/real_clock.h"
#include "agent_harness.h"
#include "bench/config/x_session.h"
#include "featlink/featlink_post.h"
#include "platform/endpoint.h"
#include "platform/window_messages.h"
#include "settings/change_flags.h"
#include "settings/record_defaults.h"
#include "settings/shared_channel.h"
#include "skin/language_module.h"
#include "tests/support/window_manager.h"

namespace orvel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Adds up the sleeps; with a keyboard that is never busy this is the protocol's minimum.
class SumClock final : public orvel::Clock {
  public:
    void SleepMs(int ms) override { total += ms; }
    int64_t NowMs() override { return total; }
    long total = 0;
};

long ProtocolMinimumMs(const std::function<void(ReportSender&)>& send) {
    DeviceFunctions always;
    always.setFeature = [](uint8_t*, int) { return 1; };
    always.getFeature = [](uint8_t* b, int) {
        b[1] = kStatusDone;
        return 1;
    };
    SumClock clock;
    AgentFlags flags;
    ReportSender sender(always, clock, flags);
    send(sender);
    return clock.total;
}

std::unique_ptr<SettingsRecord> DefaultRecord(const std::filesystem::path& bundle) {
    auto r = std::make_unique<SettingsRecord>();
    std::memset(r.get(), 0, sizeof *r);
    MakeDefaultRecord(*r, LanguageModule::Load(bundle / "lan.dll"));
    return r;
}

void ReportOverhead(benchmark::State& state, double wallMs, long minimumMs) {
    state.counters["wall_ms"] = wallMs;
    state.counters["protocol_min_ms"] = double(minimumMs);
    state.counters["overhead_pct"] = 100.0 * (wallMs / double(minimumMs) - 1.0);
}

void BM_FullSend(benchmark::State& state) {
    e2e::AgentWorld world;
    world.StartKeyboard();
    setenv("FEATLINK_BACKEND", "sim", 1);
    FeatlinkLibrary library;
    DeviceFunctions device = library.Load(world.bundle() / "featlink.so");
    if (!device.complete()) {
        state.SkipWithError("featlink.so could not be loaded");
        return;
    }
    FeatlinkPostTarget target{[](void*, uint32_t, uintptr_t, intptr_t) {}, nullptr};
    device.openDevMonitor(&target, WM_DEVICE_EVENT, WM_DEVICE_PRESENCE);
    device.openFeatureDevice();

    auto record = DefaultRecord(world.bundle());
    MarkAllChanged(*record);
    const long minimum = ProtocolMinimumMs([&](ReportSender& s) { s.FullSend(*record); });
    RealClock clock;
    AgentFlags flags;
    ReportSender sender(device, clock, flags);
    double totalMs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        sender.FullSend(*record);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
    }
    ReportOverhead(state, totalMs / double(state.iterations()), minimum);
    device.closeDevMonitor();
    device.closeFeatureDevice();
}
BENCHMARK(BM_FullSend)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// Waits for `msg` at `endpoint`; false after `limit`.
bool AwaitMessage(Endpoint& endpoint, uint32_t msg, std::chrono::milliseconds limit) {
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        pollfd p{endpoint.fd(), POLLIN, 0};
        poll(&p, 1, 100);
        for (const auto& m : endpoint.Receive()) {
            if (m.msg == msg) return true;
        }
    }
    return false;
}

void BM_ApplyOneKey(benchmark::State& state) {
    e2e::AgentWorld world;
    world.StartKeyboard();
    auto config = Endpoint::Create(kConfigWindowTitle);
    world.StartAgent(/*headless=*/true);
    // The start-up send is over once its last report has been polled.
    if (!config || !world.WaitForSets(13) ||
        !e2e::WaitUntil([&] { return world.KeyboardLog().size() >= 26; })) {
        state.SkipWithError("the agent did not start");
        return;
    }
    std::this_thread::sleep_for(200ms);
    class NoNotice final : public MapViewFailureNotice {
        void ShowMapViewFailed() override {}
    } notice;
    SharedChannel channel = OpenSharedChannel(notice);
    auto record = std::make_unique<SettingsRecord>();
    if (ReadSharedBlock(channel, *record) != SharedCopy::Copied) {
        state.SkipWithError("no shared block");
        return;
    }
    ClearChangeFlags(*record);
    record->keyChanged[2][7] = 1;
    const long minimum = ProtocolMinimumMs([&](ReportSender& s) { s.SendPendingChanges(*record); });
    double totalMs = 0;
    uint16_t code = 0x04;
    for (auto _ : state) {
        record->profiles[2].keys[7].keyCode2 = code++;
        WriteSharedBlock(channel, *record);
        auto t0 = Clock::now();
        PostMessageTo(kAgentWindowTitle, WM_APPLY_SETTINGS, 0, 0);
        if (!AwaitMessage(*config, WM_APPLY_DONE, 30s)) {
            state.SkipWithError("no answer to the apply");
            return;
        }
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
    }
    ReportOverhead(state, totalMs / double(state.iterations()), minimum);
}
BENCHMARK(BM_ApplyOneKey)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

struct ProcessFigures {
    long rssKb = 0;
    double cpuMs = 0;
    long wakeups = 0;  // every thread's runs on a processor
};

ProcessFigures Sample(pid_t pid) {
    ProcessFigures f;
    if (pid <= 0) return f;
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream status(base + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) f.rssKb = std::atol(line.c_str() + 6);
    }
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(base + "/task", ec)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long onCpuNs = 0, waitNs = 0, slices = 0;
        if (schedstat >> onCpuNs >> waitNs >> slices) {
            f.cpuMs += double(onCpuNs) / 1e6;
            f.wakeups += long(slices);
        }
    }
    return f;
}

// The osd that the agent started: the child of the agent named osd.
pid_t ChildNamed(pid_t parent, const std::string& name) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = e.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(e.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        auto open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && text.substr(open + 1, close - open - 1) == name) {
            return pid_t(std::atoi(pid.c_str()));
        }
    }
    return -1;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Per-minute figures of one process, one entry per round.
struct Rounds {
    std::vector<double> cpuMsPerMin, wakeupsPerMin;
    long rssKb = 0;
    void Add(const ProcessFigures& a, const ProcessFigures& b, double perMinute) {
        cpuMsPerMin.push_back((b.cpuMs - a.cpuMs) * perMinute);
        wakeupsPerMin.push_back(double(b.wakeups - a.wakeups) * perMinute);
        rssKb = b.rssKb;
    }
};

void Report(benchmark::State& state, const std::string& who, const Rounds& r) {
    state.counters[who + "_rss_kB"] = double(r.rssKb);
    state.counters[who + "_cpu_ms_per_min"] = Median(r.cpuMsPerMin);
    state.counters[who + "_wakeups_per_min"] = Median(r.wakeupsPerMin);
}

// The session bus of the desktop: a private dbus-daemon, its address read from its output.
std::optional<std::string> StartSessionBus(e2e::Process& bus, const std::filesystem::path& out) {
    bus = e2e::Process::Start("/usr/bin/dbus-daemon", {"--session", "--nofork", "--print-address=1"},
                              {}, out);
    std::string address;
    e2e::WaitUntil(
        [&] {
            std::ifstream in(out);
            return std::getline(in, address) && !address.empty();
        },
        10s);
    if (address.empty()) return std::nullopt;
    return address;
}

// True when the window manager names a window as the active one.
bool HasActiveWindow(const std::string& display) {
    const std::string probe = "xprop -display " + display +
                              " -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -q 'window id # 0x[1-9a-f]'";
    return std::system(probe.c_str()) == 0;
}

void BM_Idle(benchmark::State& state) {
    const char* secondsText = std::getenv("ORVEL_BENCH_IDLE_SECONDS");
    const int seconds = secondsText ? std::max(1, std::atoi(secondsText)) : 60;
    const char* roundsText = std::getenv("ORVEL_BENCH_IDLE_ROUNDS");
    const int rounds = roundsText ? std::max(1, std::atoi(roundsText)) : 4;
    bench::XvfbServer x;
    if (x.display().empty()) {
        state.SkipWithError("no X server");
        return;
    }
    testing::OpenboxSession wm(x.display());
    if (!wm.managing()) {
        state.SkipWithError("openbox did not take the screen");
        return;
    }
    e2e::AgentWorld world;
    for (const char* f : {"osd", "osd.data"}) {
        std::filesystem::copy(std::filesystem::path(ORVEL_BUNDLE_DIR) / f, world.bundle() / f);
    }
    if (const char* other = std::getenv("ORVEL_BENCH_AGENT"); other && *other) {
        std::filesystem::copy_file(other, world.bundle() / "Tessel",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    e2e::Process bus;
    const auto address = StartSessionBus(bus, world.bundle() / "bus.out");
    if (!address) {
        state.SkipWithError("no session bus");
        return;
    }
    auto desktop = world.env();
    desktop["DISPLAY"] = x.display();
    desktop["QT_QPA_PLATFORM"] = "xcb";
    desktop["DBUS_SESSION_BUS_ADDRESS"] = *address;
    desktop["ORVEL_DEBUG"] = "0";
    e2e::Process tray = e2e::Process::Start("/usr/bin/trayer", {"--edge", "bottom", "--align", "right"},
                                            desktop, world.bundle() / "trayer.out");
    e2e::Process front = e2e::Process::Start(ORVEL_X_GAME_WINDOW, {"Game", "game.exe"}, desktop,
                                             world.bundle() / "front.out");
    std::this_thread::sleep_for(1s);
    if (!e2e::WaitUntil([&] { return HasActiveWindow(x.display()); }, 10s)) {
        state.SkipWithError("no window in front");
        return;
    }
    world.StartKeyboard();
    e2e::Process agent =
        e2e::Process::Start(world.bundle() / "Tessel", {}, desktop, world.bundle() / "agent.out");
    e2e::Process baseline =
        e2e::Process::Start(ORVEL_TRAY_BASELINE, {}, desktop, world.bundle() / "baseline.out");
    if (!world.WaitForSets(13)) {
        state.SkipWithError("the agent did not start");
        return;
    }
    std::this_thread::sleep_for(2s);  // let the exit of the send and the icons settle
    const pid_t osd = ChildNamed(agent.pid(), "osd");
    const double roundSeconds = double(seconds) / rounds;
    const double perMinute = 60.0 / roundSeconds;
    for (auto _ : state) {
        Rounds a, o, b;
        for (int round = 0; round < rounds; ++round) {
            // Whichever is sampled first is sampled last at the end: alternate, so that neither
            // is always the one whose interval holds the other's sampling.
            const bool agentFirst = round % 2 == 0;
            ProcessFigures a0, o0, b0, a1, o1, b1;
            if (agentFirst) {
                a0 = Sample(agent.pid()), o0 = Sample(osd), b0 = Sample(baseline.pid());
            } else {
                b0 = Sample(baseline.pid()), a0 = Sample(agent.pid()), o0 = Sample(osd);
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(roundSeconds));
            if (agentFirst) {
                a1 = Sample(agent.pid()), o1 = Sample(osd), b1 = Sample(baseline.pid());
            } else {
                b1 = Sample(baseline.pid()), a1 = Sample(agent.pid()), o1 = Sample(osd);
            }
            a.Add(a0, a1, perMinute);
            o.Add(o0, o1, perMinute);
            b.Add(b0, b1, perMinute);
        }
        Report(state, "agent", a);
        Report(state, "osd", o);
        Report(state, "baseline", b);
        const double baselineCpu = Median(b.cpuMsPerMin), baselineWakeups = Median(b.wakeupsPerMin);
        if (baselineCpu > 0) state.counters["cpu_ratio"] = Median(a.cpuMsPerMin) / baselineCpu;
        if (baselineWakeups > 0)
            state.counters["wakeup_ratio"] = Median(a.wakeupsPerMin) / baselineWakeups;
        state.counters["idle_s"] = seconds;
    }
    agent.Signal(SIGTERM);
    agent.Wait(5s);
    baseline.Signal(SIGTERM);
    baseline.Wait(5s);
    front.Signal(SIGTERM);
    front.Wait(2s);
    tray.Signal(SIGTERM);
    tray.Wait(2s);
    bus.Signal(SIGTERM);
    bus.Wait(2s);
}
BENCHMARK(BM_Idle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvel
