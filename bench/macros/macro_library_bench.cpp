// SPDX-License-Identifier: MIT
// Load and save of macro libraries of 10 to 65,536 full macros (50 events each), the file on
// disk in the temporary folder, each beside the floor of any file format: the load beside a
// plain read() of the same file into a fresh buffer, the save beside write() of the same
// bytes to a temporary file, fsync() and rename() over the old one. The ratio is what the
// library file's text, its parse and its encoding add; "text only" leaves the disk out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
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

// The file's bytes into a buffer of its size, as any reader has to get them. The buffer is
// fresh memory, as at the start of the program that loads the library, and not a block the
// allocator kept from the last round.
std::size_t PlainRead(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st;
    std::size_t got = 0;
    if (::fstat(fd, &st) == 0) {
        const std::size_t size = std::size_t(st.st_size);
        void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                              -1, 0);
        if (memory != MAP_FAILED) {
            char* buffer = static_cast<char*>(memory);
            while (got < size) {
                const ssize_t n = ::read(fd, buffer + got, size - got);
                if (n <= 0) break;
                got += std::size_t(n);
            }
            benchmark::DoNotOptimize(buffer);
            ::munmap(memory, size);
        }
    }
    ::close(fd);
    return got;
}

// The bytes to a new file beside the old one, flushed to the disk, renamed over it.
bool PlainReplace(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path tmp = path.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    return ok && ::rename(tmp.c_str(), path.c_str()) == 0;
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

void BM_SaveWriteBaseline(benchmark::State& state) {
    const std::string text = MacroLibraryText(BigLibrary(int(state.range(0))));
    TempFile file;
    for (auto _ : state) {
        if (!PlainReplace(file.path, text)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveWriteBaseline)->Apply(Sizes);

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

void BM_LoadReadBaseline(benchmark::State& state) {
    TempFile file;
    SaveMacroLibrary(BigLibrary(int(state.range(0))), file.path);
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(file.path));
}
BENCHMARK(BM_LoadReadBaseline)->Apply(Sizes);

}  // namespace
