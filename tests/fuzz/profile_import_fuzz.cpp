// SPDX-License-Identifier: MIT
// Any bytes as a profile file to import. A file that is not a profile is refused and changes
// nothing: not the record, not the library, not its file. A profile is read over the current
// one and its macro keys are merged into the macro library, which is then saved: the saved
// library reads back as the library in memory, and it grows by at most one macro per macro
// key.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "settings/macro_library.h"
#include "settings/profile_file.h"
#include "settings/settings_record.h"
#include "tests/fuzz/fuzz_scratch.h"

using namespace orvel;
namespace fs = std::filesystem;

namespace {

fs::path Folder() {
    static const fs::path folder = fuzz::ScratchFolder("import");
    return folder;
}

void Write(const fs::path& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) __builtin_trap();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

tagElement NamedMacro(const char16_t* name, int events) {
    tagElement m = EmptyMacro();
    std::memcpy(&m.name, name, std::char_traits<char16_t>::length(name) * 2);
    m.eventCount = events;
    for (int i = 0; i < events; ++i) m.events[i] = {uint8_t(4 + i), 1, 10};
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = Folder() / "in.gkp";
    const fs::path library = Folder() / "sequence.dat";
    Write(file, data, size);

    static auto edit = std::make_unique<SettingsRecord>();
    std::memset(edit.get(), 0, sizeof *edit);
    edit->currentProfile = int32_t(size % kProfileCount);
    MacroLibrary macros;
    macros.Append(NamedMacro(u"one", 2));
    macros.Append(NamedMacro(u"two", 0));

    static auto before = std::make_unique<SettingsRecord>();
    std::memcpy(before.get(), edit.get(), sizeof *edit);
    std::error_code ec;
    fs::remove(library, ec);
    if (!ImportProfile(*edit, macros, file, library)) {
        if (std::memcmp(before.get(), edit.get(), sizeof *edit) != 0) __builtin_trap();
        if (macros.size() != 2 || fs::exists(library)) __builtin_trap();
        return 0;
    }
    if (macros.size() > 2 + std::size_t(kProfileCount * kProgrammableKeyCount)) __builtin_trap();
    MacroLibrary again;
    LoadMacroLibrary(again, library);
    if (again.size() != macros.size()) __builtin_trap();
    for (std::size_t i = 0; i < macros.size(); ++i)
        if (std::memcmp(&again[i], &macros[i], sizeof(tagElement)) != 0) __builtin_trap();
    return 0;
}
