// SPDX-License-Identifier: MIT
// The sway and KWin sources under their real compositors, headless: the watcher's cost per
// focus change (the compositor's notice read and parsed, the process's names, the match)
// and per idle minute (30 ticks at which nothing changed).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <chrono>
#include <cstring>
#include <memory>

#include "agent/foreground_watch.h"
#include "platform/kwin/kwin_source.h"
#include "platform/sway/sway_messages.h"
#include "platform/sway/sway_source.h"
#include "platform/x11/process_names.h"
#include "tests/foreground/kwin_session.h"
#include "tests/foreground/sway_session.h"

namespace orvel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* WindowProgram() {
    return ORVEL_WL_WINDOW;
}

std::unique_ptr<SettingsRecord> Links() {
    auto record = std::make_unique<SettingsRecord>();
    record->profiles[0].linkedProgram.assign(u"C:\\Games\\Other.exe");
    record->profiles[1].linkedProgram.assign(u"/opt/games/bench-a");
    record->profiles[3].linkedProgram.assign(u"/opt/games/bench-b");
    return record;
}

double CpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

fs::path Copy(const fs::path& folder, const std::string& name) {
    fs::copy_file(WindowProgram(), folder / name, fs::copy_options::overwrite_existing);
    return folder / name;
}

struct SwayBench {
    SwayBench() : folder(e2e::SessionUser::Self()) {
        if (!sway.started() || access(WindowProgram(), X_OK) != 0) return;
        pids[0] = sway.StartClient(Copy(folder.path(), "bench-a"), {"bench-a"}, "bench-a");
        pids[1] = sway.StartClient(Copy(folder.path(), "bench-b"), {"bench-b"}, "bench-b");
        source = SwayForegroundSource::Connect(sway.socket());
        control = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, sway.socket().c_str(), sizeof address.sun_path - 1);
        ready = pids[0] > 0 && pids[1] > 0 && source &&
                connect(control, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SwayBench() {
        if (control >= 0) close(control);
    }
    // Like swaymsg, without starting a process in the measured one.
    void Focus(pid_t pid) {
        const std::string message =
            sway::EncodeMessage(0, "[pid=" + std::to_string(pid) + "] focus");
        if (send(control, message.data(), message.size(), MSG_NOSIGNAL) < 0) return;
        std::string reply;
        sway::Frame frame;
        char chunk[4096];
        while (sway::DecodeFrame(reply, frame) == sway::Decode::NeedMore) {
            const ssize_t n = recv(control, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            reply.append(chunk, std::size_t(n));
        }
    }

    e2e::SessionFolder folder;
    e2e::SwaySession sway;
    pid_t pids[2] = {-1, -1};
    std::unique_ptr<SwayForegroundSource> source;
    int control = -1;
    bool ready = false;
};

SwayBench& TheSway() {
    static SwayBench bench;
    return bench;
}

void BM_SwayFocusChange(benchmark::State& state) {
    SwayBench& s = TheSway();
    if (!s.ready) return state.SkipWithError("sway is not available");
    const auto record = Links();
    // The one that does not have the focus: focusing the focused one changes nothing.
    const auto now = s.source->Current();
    int next = now && now->pid == s.pids[0] ? 1 : 0;
    const double cpu = CpuSeconds();
    for (auto _ : state) {
        s.Focus(s.pids[next]);
        bool changed = false;
        s.source->SetChangeCallback([&] { changed = true; });
        while (!changed) {
            pollfd p{s.source->EventDescriptor(), POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) return state.SkipWithError("no focus event");
            s.source->OnReadable();
        }
        const auto window = s.source->Current();
        if (!window || window->pid != s.pids[next]) return state.SkipWithError("wrong window");
        benchmark::DoNotOptimize(ForegroundSwitchTarget(*record, *ReadProcessNames(window->pid)));
        next ^= 1;
    }
    state.counters["process_cpu_us"] = benchmark::Counter(
        (CpuSeconds() - cpu) * 1e6 / double(state.iterations()));
}
BENCHMARK(BM_SwayFocusChange)->Unit(benchmark::kMicrosecond);

void BM_SwayIdleTick(benchmark::State& state) {
    SwayBench& s = TheSway();
    if (!s.ready) return state.SkipWithError("sway is not available");
    const auto record = Links();
    for (auto _ : state) {
        const auto window = s.source->Current();
        if (!window) return state.SkipWithError("no foreground window");
        benchmark::DoNotOptimize(ForegroundSwitchTarget(*record, *ReadProcessNames(window->pid)));
    }
    state.counters["per_idle_minute"] = benchmark::Counter(
        double(state.iterations()) / 30.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SwayIdleTick)->Unit(benchmark::kMicrosecond);

struct KWinBench {
    KWinBench() {
        static int argc = 1;
        static char name[] = "foreground_bench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        if (!kwin.started() || access(WindowProgram(), X_OK) != 0) return;
        pids[0] = kwin.StartClient(Copy(kwin.ClientEnv()["XDG_RUNTIME_DIR"], "bench-a"),
                                   {"bench-a"}, "bench-a");
        pids[1] = kwin.StartClient(Copy(kwin.ClientEnv()["XDG_RUNTIME_DIR"], "bench-b"),
                                   {"bench-b"}, "bench-b");
        QDBusConnection bus = QDBusConnection::connectToBus(
            QString::fromStdString(kwin.busAddress()), "foreground-bench");
        source = std::make_unique<KWinForegroundSource>(
            bus, fs::path(kwin.ClientEnv()["XDG_RUNTIME_DIR"]) / "bench-script.js");
        source->SetChangeCallback([this] { ++changes; });
        // The script is loaded by calls that do not wait: let them run.
        for (int i = 0; i < 200 && !source->scriptLoaded(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
            usleep(5000);
        }
        ready = pids[0] > 0 && pids[1] > 0 && source->scriptLoaded();
    }

    e2e::KWinSession kwin;
    pid_t pids[2] = {-1, -1};
    std::unique_ptr<KWinForegroundSource> source;
    int changes = 0;
    int scripts = 0;
    bool ready = false;
};

KWinBench& TheKWin() {
    static KWinBench bench;
    return bench;
}

// KWin is driven by a script that hands the focus back and forth a number of times; the
// figure is the agent process's CPU (all its threads, D-Bus included) per change.
void BM_KWinFocusChange(benchmark::State& state) {
    KWinBench& k = TheKWin();
    if (!k.ready) return state.SkipWithError("kwin_wayland is not available");
    const auto record = Links();
    constexpr int kChanges = 200;
    double cpuTotal = 0, wallTotal = 0;
    int seen = 0;
    for (auto _ : state) {
        const std::string script =
            "var list = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
            "var ws = [];\n"
            "for (var i = 0; i < list.length; ++i)\n"
            "  if (list[i].pid == " + std::to_string(k.pids[0]) + " || list[i].pid == " +
            std::to_string(k.pids[1]) + ") ws.push(list[i]);\n"
            "for (var n = 0; n < " + std::to_string(kChanges) + " && ws.length == 2; ++n) {\n"
            "  if (workspace.activeWindow !== undefined) workspace.activeWindow = ws[n % 2];\n"
            "  else workspace.activeClient = ws[n % 2];\n"
            "}\n";
        const int before = k.changes;
        const double cpu = CpuSeconds();
        const auto since = std::chrono::steady_clock::now();
        k.kwin.StartScript("bench-" + std::to_string(++k.scripts), script);
        while (k.changes < before + kChanges - 1 && std::chrono::steady_clock::now() - since < 30s) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            if (const auto window = k.source->Current())
                benchmark::DoNotOptimize(
                    ForegroundSwitchTarget(*record, *ReadProcessNames(window->pid)));
        }
        cpuTotal += CpuSeconds() - cpu;
        wallTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
        seen += k.changes - before;
    }
    if (seen == 0) return state.SkipWithError("no activation reported");
    state.counters["changes"] = seen;
    state.counters["process_cpu_us_per_change"] = cpuTotal * 1e6 / seen;
    state.counters["wall_us_per_change"] = wallTotal * 1e6 / seen;
}
BENCHMARK(BM_KWinFocusChange)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_KWinIdleTick(benchmark::State& state) {
    KWinBench& k = TheKWin();
    if (!k.ready) return state.SkipWithError("kwin_wayland is not available");
    const auto record = Links();
    for (auto _ : state) {
        const auto window = k.source->Current();
        if (!window) return state.SkipWithError("no foreground window");
        benchmark::DoNotOptimize(ForegroundSwitchTarget(*record, *ReadProcessNames(window->pid)));
    }
    state.counters["per_idle_minute"] = benchmark::Counter(
        double(state.iterations()) / 30.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KWinIdleTick)->Unit(benchmark::kMicrosecond);

}  // namespace

void RegisterDesktopBenchmarks() {}

}  // namespace orvel
