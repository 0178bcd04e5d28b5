// SPDX-License-Identifier: MIT
// Any contents of a process's /proc entries (comm, the exe link, cmdline), as the foreground
// watcher reads them, and any linked program names in the record: the names come out as bare
// file names, and the profile chosen is one of the five.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "agent/foreground_watch.h"
#include "platform/x11/process_names.h"
#include "settings/settings_record.h"
#include "tests/fuzz/fuzz_scratch.h"

using namespace orvel;
namespace fs = std::filesystem;

namespace {

fs::path ProcRoot() {
    static const fs::path root = [] {
        fs::path r = fuzz::ScratchFolder("proc");
        fs::create_directory(r / "42");
        return r;
    }();
    return root;
}

void Write(const fs::path& path, std::string_view text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) __builtin_trap();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The next piece of the input, up to a 0xFF byte.
std::string_view Next(std::string_view& in) {
    auto end = in.find('\xFF');
    std::string_view piece = in.substr(0, end);
    in.remove_prefix(end == std::string_view::npos ? in.size() : end + 1);
    return piece;
}

bool IsBareName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const fs::path dir = ProcRoot() / "42";
    Write(dir / "comm", Next(in));
    Write(dir / "cmdline", Next(in));
    std::string target(Next(in));
    std::error_code ec;
    fs::remove(dir / "exe", ec);
    if (!target.empty() && target.find('\0') == std::string::npos) fs::create_symlink(target, dir / "exe", ec);

    auto names = ReadProcessNames(42, ProcRoot());
    if (!names || !IsBareName(names->exeName) || !IsBareName(names->argv0Name)) __builtin_trap();

    static auto record = std::make_unique<SettingsRecord>();
    std::memset(record.get(), 0, sizeof *record);
    std::memcpy(record.get(), in.data(), std::min(in.size(), sizeof *record));
    if (auto p = ForegroundSwitchTarget(*record, *names); p && (*p < 0 || *p >= kProfileCount))
        __builtin_trap();
    return 0;
}
