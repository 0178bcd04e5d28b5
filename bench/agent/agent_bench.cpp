// What the agent costs: a full send and an apply of one key against a simulated keyboard that
// answers at once, each beside the protocol's own minimum (its fixed pauses and first poll
// delays, counted by running the same send on a clock that only adds up its sleeps); and the
// agent's memory, CPU time and wake-ups while idle beside a bare Qt tray program.
//
// The idle run lasts ORVEL_BENCH_IDLE_SECONDS (default 10; set 60 for the minute-long figure).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>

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
#include "featlink/featlink_post.h"
#include "platform/endpoint.h"
#include "platform/window_messages.h"
#include "settings/change_flags.h"
#include "settings/record_defaults.h"
#include "settings/shared_channel.h"
#include "skin/language_module.h"

namespace orvel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Adds up the sleeps; with a keyboard that is never busy this is the protocol's minimum.
class SumClock final : public orvel::Clock {
  public:
    void SleepMs(int ms) override { total += ms; }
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
    long contextSwitches = 0;  // every thread's, voluntary and not: the process's wake-ups
};

ProcessFigures Sample(pid_t pid) {
    ProcessFigures f;
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream status(base + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) f.rssKb = std::atol(line.c_str() + 6);
    }
    std::ifstream stat(base + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    auto close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream rest(text.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::atol(field.c_str());
            if (i == 15) stime = std::atol(field.c_str());
        }
        f.cpuMs = 1000.0 * double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    }
    for (const auto& task : std::filesystem::directory_iterator(base + "/task")) {
        std::ifstream ts(task.path() / "status");
        for (std::string line; std::getline(ts, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                f.contextSwitches += std::atol(line.c_str() + line.find(':') + 1);
            }
        }
    }
    return f;
}

void BM_Idle(benchmark::State& state) {
    const char* secondsText = std::getenv("ORVEL_BENCH_IDLE_SECONDS");
    const int seconds = secondsText ? std::max(1, std::atoi(secondsText)) : 10;
    e2e::AgentWorld world;
    world.StartKeyboard();
    e2e::Process& agent = world.StartAgent(/*headless=*/false);
    e2e::Process baseline =
        e2e::Process::Start(ORVEL_TRAY_BASELINE, {}, {{"QT_QPA_PLATFORM", "offscreen"}},
                            world.bundle() / "baseline.out");
    if (!world.WaitForSets(13)) {
        state.SkipWithError("the agent did not start");
        return;
    }
    std::this_thread::sleep_for(1s);  // let the exit of the send settle
    for (auto _ : state) {
        ProcessFigures a0 = Sample(agent.pid()), b0 = Sample(baseline.pid());
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        ProcessFigures a1 = Sample(agent.pid()), b1 = Sample(baseline.pid());
        const double perMinute = 60.0 / seconds;
        state.counters["agent_rss_kb"] = double(a1.rssKb);
        state.counters["baseline_rss_kb"] = double(b1.rssKb);
        state.counters["rss_over_baseline_kb"] = double(a1.rssKb - b1.rssKb);
        state.counters["agent_cpu_ms"] = a1.cpuMs - a0.cpuMs;
        state.counters["baseline_cpu_ms"] = b1.cpuMs - b0.cpuMs;
        state.counters["agent_wakeups_per_min"] =
            double(a1.contextSwitches - a0.contextSwitches) * perMinute;
        state.counters["baseline_wakeups_per_min"] =
            double(b1.contextSwitches - b0.contextSwitches) * perMinute;
        state.counters["idle_s"] = seconds;
    }
    baseline.Signal(SIGTERM);
    baseline.Wait(5s);
}
BENCHMARK(BM_Idle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvel
