// SPDX-License-Identifier: MIT
// Cold start of the configuration application to its window on the screen and to its first
// drawing (the program's own, as the X server's damage reports tell it, after the background
// the server paints on mapping), and its memory, beside a bare Qt window of the same size with 124 plain buttons over one picture, and beside
// itself with a large macro library. The runs are interleaved (baseline, config, config with
// the large library, then again), each pinned to the same processors, from private copies of
// the bundle, so that a drift of the machine's speed hits all three alike.
//
//   config_start_bench [--runs N] [--cpus 0,1] [--macros N] [--bundle DIR]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/config/x_session.h"
#include "platform/ini_file.h"
#include "settings/macro_library.h"

namespace orvel::bench {
namespace {

namespace fs = std::filesystem;

struct Options {
    int runs = 10;
    std::vector<int> cpus = {0, 1};
    int macros = 10000;
    std::string bundle = ORVEL_BUNDLE_DIR;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--runs") o.runs = std::max(1, std::atoi(value.c_str()));
        if (flag == "--macros") o.macros = std::max(0, std::atoi(value.c_str()));
        if (flag == "--bundle") o.bundle = value;
        if (flag == "--cpus") {
            o.cpus.clear();
            for (std::size_t at = 0; at < value.size();) {
                std::size_t comma = value.find(',', at);
                o.cpus.push_back(std::atoi(value.substr(at, comma - at).c_str()));
                at = comma == std::string::npos ? value.size() : comma + 1;
            }
        }
    }
    return o;
}

// A bundle of our own, so that the runs' settings files land in it and not in the build.
fs::path CopyBundle(const fs::path& from, const fs::path& into) {
    fs::copy(from, into, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::remove_all(into / "Config");
    fs::create_directories(into / "Config");
    return into;
}

void WriteLibrary(const fs::path& bundle, int count) {
    MacroLibrary lib;
    for (int i = 0; i < count; ++i) {
        tagElement m = EmptyMacro();
        std::string name = "Macro " + std::to_string(i);
        m.name.assign(std::u16string(name.begin(), name.end()));
        m.eventCount = kMacroEventCapacity;
        for (int e = 0; e < kMacroEventCapacity; ++e) {
            m.events[e] = {uint8_t(4 + (i + e) % 26), uint8_t(1 + e % 2), uint16_t(10 * e)};
        }
        lib.Append(m);
    }
    SaveMacroLibrary(lib, bundle / "Config" / "sequence.dat");
}

struct Series {
    const char* name;
    std::vector<double> ms, drawnMs, kb;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void Print(const char* what, const char* unit, std::vector<double> v) {
    if (v.empty()) return;
    auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    std::printf("%-34s median %8.2f  min %8.2f  max %8.2f %s\n", what, Median(v), *lo, *hi, unit);
}

std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) r.push_back(a[i] / b[i]);
    return r;
}

int Run(const Options& o) {
    char tmpl[] = "/tmp/orvel-bench-config-XXXXXX";
    fs::path root = mkdtemp(tmpl);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    fs::path plain = CopyBundle(o.bundle, root / "plain");
    fs::path big = CopyBundle(o.bundle, root / "big");
    WriteLibrary(big, o.macros);

    std::string picture = (plain / "skins" /
                           IniFile::Load(plain / "skins" / "skin_Config.ini")
                               .GetString("SCREEN", "Normal")).string();
    std::string plainConfig = (plain / "config").string(), bigConfig = (big / "config").string();
    const char* baselineArgv[] = {CONFIG_BASELINE_PATH, picture.c_str(), "Orvel", nullptr};
    const char* plainArgv[] = {plainConfig.c_str(), nullptr};
    const char* bigArgv[] = {bigConfig.c_str(), nullptr};
    struct Program {
        const char* const* argv;
        Series series;
    } programs[] = {{baselineArgv, {"bare Qt window", {}, {}, {}}},
                    {plainArgv, {"config", {}, {}, {}}},
                    {bigArgv, {"config, large library", {}, {}, {}}}};

    auto x = std::make_unique<XvfbServer>();
    // One unmeasured round first: the file cache and the X server warm up.
    for (int run = -1; run < o.runs; ++run) {
        for (auto& p : programs) {
            StartFigures f = TimeColdStart(x->display(), p.argv, "Orvel", o.cpus);
            if (!f.ok) {
                // On a shared machine our X server may be ended by someone else: take a new one.
                x = std::make_unique<XvfbServer>();
                f = TimeColdStart(x->display(), p.argv, "Orvel", o.cpus);
            }
            if (!f.ok) {
                std::fprintf(stderr, "bench: %s never drew its window\n", p.series.name);
                fs::remove_all(root);
                return 1;
            }
            if (run < 0) continue;
            p.series.ms.push_back(f.milliseconds);
            p.series.drawnMs.push_back(f.drawnMilliseconds);
            p.series.kb.push_back(double(f.residentKb));
        }
    }
    fs::remove_all(root);

    std::printf("%d interleaved runs each, pinned to", o.runs);
    for (int cpu : o.cpus) std::printf(" %d", cpu);
    std::printf("; large library: %d macros\n", o.macros);
    for (auto& p : programs) {
        Print((std::string(p.series.name) + ": mapped").c_str(), "ms", p.series.ms);
        Print((std::string(p.series.name) + ": first drawing").c_str(), "ms", p.series.drawnMs);
        Print((std::string(p.series.name) + ": resident").c_str(), "kB", p.series.kb);
    }
    Print("mapped, config / bare", "x", Ratios(programs[1].series.ms, programs[0].series.ms));
    Print("first drawing, config / bare", "x",
          Ratios(programs[1].series.drawnMs, programs[0].series.drawnMs));
    Print("resident, config / bare", "x", Ratios(programs[1].series.kb, programs[0].series.kb));
    Print("first drawing, large library / config", "x",
          Ratios(programs[2].series.drawnMs, programs[1].series.drawnMs));
    return 0;
}

}  // namespace
}  // namespace orvel::bench

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: config_start_bench [--runs N] [--cpus 0,1] [--macros N] [--bundle DIR]\n");
        return 0;
    }
    return orvel::bench::Run(orvel::bench::ParseOptions(argc, argv));
}
