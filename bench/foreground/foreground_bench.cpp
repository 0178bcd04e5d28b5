// SPDX-License-Identifier: MIT
// The foreground watcher's cost: one tick (active window, its pid, the process's names, the
// match against the linked programs) with many processes running beside it, and, for each
// desktop's source, the cost of one focus change and of an idle minute (30 ticks at which
// nothing changed).
//   foreground_bench [--processes=N] [benchmark options]

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "tests/support/xvfb_server.h"
#include "agent/foreground_program.h"
#include "agent/foreground_watch.h"
#include "platform/process_environment.h"
#include "platform/x11/foreground_process.h"

extern char** environ;

namespace orvel {
namespace {

namespace fs = std::filesystem;

int processCount = 300;  // --processes=N

// The desktop of the benchmark: a private X server, processes that idle, and one of them,
// "FOO.EXE", owning the active window.
struct Desktop {
    Desktop() {
        std::string pattern = (fs::temp_directory_path() / "orvel-fg-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        fs::copy_file("/bin/sleep", folder / "FOO.EXE");
        for (int i = 0; i < processCount; ++i)
            Spawn(i == 0 ? (folder / "FOO.EXE").string() : std::string("/bin/sleep"));

        record = std::make_unique<SettingsRecord>();
        record->profiles[0].linkedProgram.assign(u"C:\\Games\\Other.exe");
        record->profiles[1].linkedProgram.assign(u"/opt/games/another-game");
        record->profiles[3].linkedProgram.assign(u"C:\\Games\\Foo.exe");

        if (server.display().empty()) return;
        x = xcb_connect(server.display().c_str(), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        const xcb_window_t window = xcb_generate_id(x);
        xcb_create_window(x, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const uint32_t pid = uint32_t(pids.front());
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, Atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
        probe = std::make_unique<ForegroundProcessProbe>(server.display());
    }
    ~Desktop() {
        probe.reset();
        for (pid_t p : pids) kill(p, SIGKILL);
        for (pid_t p : pids) waitpid(p, nullptr, 0);
        if (x) xcb_disconnect(x);
        fs::remove_all(folder);
    }

    void Spawn(const std::string& path) {
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("600"), nullptr};
        pid_t pid;
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0)
            pids.push_back(pid);
    }
    xcb_window_t Window(pid_t pid) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        const xcb_window_t window = xcb_generate_id(x);
        xcb_create_window(x, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const uint32_t value = uint32_t(pid);
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &value);
        return window;
    }
    xcb_atom_t Atom(const char* name) {
        auto* r =
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = r->atom;
        free(r);
        return atom;
    }

    testing::XvfbServer server;
    fs::path folder;
    std::vector<pid_t> pids;
    std::unique_ptr<SettingsRecord> record;
    xcb_connection_t* x = nullptr;
    std::unique_ptr<ForegroundProcessProbe> probe;
};

Desktop& TheDesktop() {
    static Desktop desktop;
    return desktop;
}

void BM_WatcherTick(benchmark::State& state) {
    Desktop& d = TheDesktop();
    if (!d.probe) return state.SkipWithError("Xvfb is not available");
    for (auto _ : state) {
        const auto names = d.probe->Probe();
        if (!names) return state.SkipWithError("no foreground process");
        benchmark::DoNotOptimize(ForegroundSwitchTarget(*d.record, *names));
    }
    state.counters["processes"] = double(d.pids.size());
}
BENCHMARK(BM_WatcherTick)->Unit(benchmark::kMicrosecond);

void BM_ActiveWindowPid(benchmark::State& state) {
    Desktop& d = TheDesktop();
    if (!d.probe) return state.SkipWithError("Xvfb is not available");
    auto window = X11ForegroundWindow::Connect(d.server.display().c_str());
    for (auto _ : state) benchmark::DoNotOptimize(window->ActiveWindowPid());
}
BENCHMARK(BM_ActiveWindowPid)->Unit(benchmark::kMicrosecond);

void BM_ProcessNames(benchmark::State& state) {
    Desktop& d = TheDesktop();
    for (auto _ : state) benchmark::DoNotOptimize(ReadProcessNames(d.pids.front()));
}
BENCHMARK(BM_ProcessNames)->Unit(benchmark::kMicrosecond);

void BM_MatchLinkedPrograms(benchmark::State& state) {
    Desktop& d = TheDesktop();
    const ProcessNames names{"FOO.EXE", "FOO.EXE", "FOO.EXE"};
    for (auto _ : state) benchmark::DoNotOptimize(ForegroundSwitchTarget(*d.record, names));
}
BENCHMARK(BM_MatchLinkedPrograms)->Unit(benchmark::kMicrosecond);

// For comparison: walking the whole process list, as a snapshot of all processes would,
// instead of opening the one process's entry.
void BM_WalkProcessList(benchmark::State& state) {
    Desktop& d = TheDesktop();
    for (auto _ : state) {
        DIR* proc = opendir("/proc");
        int count = 0;
        while (dirent* e = readdir(proc))
            if (e->d_name[0] >= '0' && e->d_name[0] <= '9') {
                benchmark::DoNotOptimize(ReadProcessNames(std::atoi(e->d_name)));
                ++count;
            }
        closedir(proc);
        state.counters["processes"] = count;
    }
    benchmark::DoNotOptimize(d.pids.size());
}
BENCHMARK(BM_WalkProcessList)->Unit(benchmark::kMicrosecond);

// An idle minute is 30 ticks; the counter gives its cost from the time of one.
benchmark::Counter IdleMinute(benchmark::State& state) {
    return benchmark::Counter(double(state.iterations()) / 30.0,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The X11 source told of the change by the server: activate the other window, wait until
// the source has read the notice, then the tick's look.
void BM_X11FocusChange(benchmark::State& state) {
    Desktop& d = TheDesktop();
    if (!d.x) return state.SkipWithError("Xvfb is not available");
    auto source = X11ForegroundSource::Connect(d.server.display().c_str());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(d.x)).data->root;
    const xcb_window_t windows[2] = {d.Window(d.pids[0]), d.Window(d.pids[1])};
    int next = 0;
    for (auto _ : state) {
        xcb_change_property(d.x, XCB_PROP_MODE_REPLACE, root, d.Atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &windows[next]);
        xcb_flush(d.x);
        bool changed = false;
        source->SetChangeCallback([&] { changed = true; });
        while (!changed) {
            pollfd p{source->EventDescriptor(), POLLIN, 0};
            poll(&p, 1, 1000);
            source->OnReadable();
        }
        const auto window = source->Current();
        if (!window || window->pid != d.pids[next]) return state.SkipWithError("wrong window");
        benchmark::DoNotOptimize(ForegroundSwitchTarget(*d.record, *ReadProcessNames(window->pid)));
        next ^= 1;
    }
}
BENCHMARK(BM_X11FocusChange)->Unit(benchmark::kMicrosecond);

// The agent's own look: the source's window, then what the agent's reader knows of its
// process, with the readers the agent uses.
void BM_X11IdleTick(benchmark::State& state) {
    Desktop& d = TheDesktop();
    if (!d.x) return state.SkipWithError("Xvfb is not available");
    auto source = X11ForegroundSource::Connect(d.server.display().c_str());
    ForegroundProgramReader reader(
        [](pid_t pid) { return ReadProcessNames(pid); },
        [](pid_t pid) { return ReadEnvironmentValues(pid, kGameVariables); },
        [](pid_t pid) { return ReadProcessStartTime(pid); });
    for (auto _ : state) {
        const auto window = source->Current();
        if (!window) return state.SkipWithError("no foreground window");
        const auto program = reader.Read(*window);
        if (!program) return state.SkipWithError("no foreground process");
        benchmark::DoNotOptimize(ForegroundSwitchTarget(*d.record, *program));
    }
    state.counters["per_idle_minute"] = IdleMinute(state);
}
BENCHMARK(BM_X11IdleTick)->Unit(benchmark::kMicrosecond);

}  // namespace

void RegisterDesktopBenchmarks();

}  // namespace orvel

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--processes=", 12) != 0) continue;
        orvel::processCount = std::max(2, std::atoi(argv[i] + 12));
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    orvel::RegisterDesktopBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
