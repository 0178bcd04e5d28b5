// Load and save of a library of 1000 full macros (50 events each), the file on disk in the
// temporary folder; "text only" leaves the disk out.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "settings/macro_library.h"

namespace {

using namespace orvel;

MacroLibrary BigLibrary(int n) {
    MacroLibrary lib;
    for (int i = 0; i < n; ++i) {
        tagElement m = EmptyMacro();
        std::string name = "Macro " + std::to_string(i);
        m.name.assign(std::u16string(name.begin(), name.end()));
        m.repeatCount = 1 + i % 255;
        m.eventCount = kMacroEventCapacity;
        for (int e = 0; e < kMacroEventCapacity; ++e) {
            m.events[e] = {uint8_t(4 + (i + e) % 26), uint8_t(1 + e % 2), uint16_t(10 * e)};
        }
        lib.Append(m);
    }
    return lib;
}

struct TempFile {
    TempFile() {
        char tmpl[] = "/tmp/orvel-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        path = dir / "sequence.dat";
    }
    ~TempFile() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir, path;
};

void BM_SaveLibrary(benchmark::State& state) {
    MacroLibrary lib = BigLibrary(int(state.range(0)));
    TempFile file;
    for (auto _ : state) {
        if (!SaveMacroLibrary(lib, file.path)) state.SkipWithError("save failed");
    }
    state.counters["file_bytes"] = double(std::filesystem::file_size(file.path));
}
BENCHMARK(BM_SaveLibrary)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SaveLibraryTextOnly(benchmark::State& state) {
    MacroLibrary lib = BigLibrary(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(MacroLibraryFile(lib).Serialize());
}
BENCHMARK(BM_SaveLibraryTextOnly)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadLibrary(benchmark::State& state) {
    TempFile file;
    SaveMacroLibrary(BigLibrary(int(state.range(0))), file.path);
    for (auto _ : state) {
        MacroLibrary lib;
        LoadMacroLibrary(lib, file.path);
        benchmark::DoNotOptimize(lib.size());
    }
}
BENCHMARK(BM_LoadLibrary)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
