// Cold start of the configuration application to its window on the screen, and its memory,
// beside a bare Qt window of the same size with 124 plain buttons over one picture.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/config/x_session.h"
#include "platform/ini_file.h"

namespace orvel::bench {
namespace {

namespace fs = std::filesystem;

struct Environment {
    std::unique_ptr<XvfbServer> x = std::make_unique<XvfbServer>();
    fs::path runtime;
    Environment() {
        char tmpl[] = "/tmp/orvel-bench-config-XXXXXX";
        runtime = mkdtemp(tmpl);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    ~Environment() { fs::remove_all(runtime); }
};

Environment& Env() {
    static Environment env;
    return env;
}

struct Averages {
    double ms = 0;
    double kb = 0;
};
Averages baseline;

Averages Measure(benchmark::State& state, const char* const* argv) {
    Averages sum;
    int n = 0;
    for (auto _ : state) {
        StartFigures f = TimeColdStart(Env().x->display(), argv, "Orvel");
        if (!f.ok) {
            // On a shared machine our X server may be ended by someone else: take a new one.
            Env().x = std::make_unique<XvfbServer>();
            f = TimeColdStart(Env().x->display(), argv, "Orvel");
        }
        if (!f.ok) {
            state.SkipWithError("the window never appeared");
            break;
        }
        state.SetIterationTime(f.milliseconds / 1000.0);
        sum.ms += f.milliseconds;
        sum.kb += double(f.residentKb);
        ++n;
    }
    if (n > 0) sum = {sum.ms / n, sum.kb / n};
    state.counters["start_ms"] = sum.ms;
    state.counters["rss_kB"] = sum.kb;
    return sum;
}

void BM_BaselineColdStart(benchmark::State& state) {
    std::string skins = std::string(ORVEL_BUNDLE_DIR) + "/skins/";
    std::string picture =
        skins + IniFile::Load(skins + "skin_Config.ini").GetString("SCREEN", "Normal");
    const char* argv[] = {CONFIG_BASELINE_PATH, picture.c_str(), "Orvel", nullptr};
    baseline = Measure(state, argv);
}

void BM_ConfigColdStart(benchmark::State& state) {
    const char* argv[] = {ORVEL_BUNDLE_DIR "/config", nullptr};
    Averages config = Measure(state, argv);
    if (baseline.ms > 0 && baseline.kb > 0) {
        state.counters["start_vs_baseline"] = config.ms / baseline.ms;
        state.counters["rss_vs_baseline"] = config.kb / baseline.kb;
    }
}

BENCHMARK(BM_BaselineColdStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfigColdStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvel::bench
