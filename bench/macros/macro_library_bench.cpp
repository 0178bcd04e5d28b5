// SPDX-License-Identifier: MIT
// Load and save of macro libraries of 10 to 65,536 full macros (50 events each), the file on
// disk in the temporary folder, each beside a plain linear pass over the same bytes: the
// baseline save appends the same text line by line and writes it the same way; the baseline
// load reads the file, splits it once and decodes every value. The ratio of the two is what
// the library file code adds; "text only" leaves the disk out.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/ini_file.h"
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

// The file text written directly: what any writer of this format has to produce.
std::string LinearText(const MacroLibrary& lib) {
    std::string out = "[Macros]\r\nnumber=" + std::to_string(lib.size()) + "\r\n";
    out.reserve(lib.size() * (2 * sizeof(tagElement) + 16));
    for (std::size_t i = 0; i < lib.size(); ++i) {
        out += std::to_string(i);
        out += '=';
        out += EncodeStruct(std::as_bytes(std::span(&lib[i], 1)));
        out += "\r\n";
    }
    return out;
}

// Read the way the library file is read, so that the ratio is the parsing alone.
std::string ReadAll(const std::filesystem::path& path) {
    return ReadRegularFile(path, kMacroLibraryMaxBytes).bytes;
}

// One pass over the lines, every value decoded into its macro.
std::size_t LinearLoad(const std::filesystem::path& path, MacroLibrary& lib) {
    std::string text = ReadAll(path);
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || line.substr(0, eq) == "number") continue;
        tagElement m = EmptyMacro();
        if (auto bytes = DecodeStruct(line.substr(eq + 1), sizeof m)) {
            std::memcpy(&m, bytes->data(), sizeof m);
        }
        lib.Append(m);
    }
    return lib.size();
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {10, 100, 1000, 10000, 65536}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void BM_SaveLibrary(benchmark::State& state) {
    MacroLibrary lib = BigLibrary(int(state.range(0)));
    TempFile file;
    for (auto _ : state) {
        if (!SaveMacroLibrary(lib, file.path)) state.SkipWithError("save failed");
    }
    state.counters["file_bytes"] = double(std::filesystem::file_size(file.path));
}
BENCHMARK(BM_SaveLibrary)->Apply(Sizes);

void BM_SaveLinearBaseline(benchmark::State& state) {
    MacroLibrary lib = BigLibrary(int(state.range(0)));
    TempFile file;
    for (auto _ : state) {
        std::string text = LinearText(lib);
        if (!ReplaceFileContents(file.path, std::as_bytes(std::span(text.data(), text.size())))) {
            state.SkipWithError("save failed");
        }
    }
}
BENCHMARK(BM_SaveLinearBaseline)->Apply(Sizes);

void BM_SaveLibraryTextOnly(benchmark::State& state) {
    MacroLibrary lib = BigLibrary(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(MacroLibraryText(lib));
}
BENCHMARK(BM_SaveLibraryTextOnly)->Apply(Sizes);

void BM_SaveLinearTextOnly(benchmark::State& state) {
    MacroLibrary lib = BigLibrary(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(LinearText(lib));
}
BENCHMARK(BM_SaveLinearTextOnly)->Apply(Sizes);

void BM_LoadLibrary(benchmark::State& state) {
    TempFile file;
    SaveMacroLibrary(BigLibrary(int(state.range(0))), file.path);
    for (auto _ : state) {
        MacroLibrary lib;
        LoadMacroLibrary(lib, file.path);
        benchmark::DoNotOptimize(lib.size());
    }
}
BENCHMARK(BM_LoadLibrary)->Apply(Sizes);

void BM_LoadLinearBaseline(benchmark::State& state) {
    TempFile file;
    SaveMacroLibrary(BigLibrary(int(state.range(0))), file.path);
    for (auto _ : state) {
        MacroLibrary lib;
        benchmark::DoNotOptimize(LinearLoad(file.path, lib));
    }
}
BENCHMARK(BM_LoadLinearBaseline)->Apply(Sizes);

}  // namespace
