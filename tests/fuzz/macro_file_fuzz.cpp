// SPDX-License-Identifier: MIT
// Any bytes as a macro library file: loading must neither crash nor allocate without bound,
// the one-pass reader must find what the INI reader finds, and a loaded library must be
// written and read back identical.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ini_file.h"
#include "settings/macro_library.h"
#include "settings/macro_library_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    orvel::MacroLibrary library;
    orvel::LoadMacroLibrary(library, orvel::IniFile::Parse(text));
    if (library.size() > std::size_t(orvel::kMacroLibraryLoadLimit)) __builtin_trap();

    // Read in one pass, in pieces split anywhere, the file gives the same library.
    orvel::MacroLibraryReader reader;
    const std::size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    for (std::size_t at = 0; at < size; at += piece) reader.Feed(text.substr(at, piece));
    orvel::MacroLibrary single;
    reader.Finish(single);
    if (single.size() != library.size()) __builtin_trap();
    for (std::size_t i = 0; i < library.size(); ++i) {
        if (std::memcmp(&single[i], &library[i], sizeof(orvel::tagElement)) != 0) __builtin_trap();
    }
    if (library.size() > 2000) return 0;  // the round trip of a huge count only costs time

    orvel::MacroLibrary again;
    orvel::LoadMacroLibrary(again,
                            orvel::IniFile::Parse(orvel::MacroLibraryFile(library).Serialize()));
    if (again.size() != library.size()) __builtin_trap();
    for (std::size_t i = 0; i < library.size(); ++i) {
        if (std::memcmp(&again[i], &library[i], sizeof(orvel::tagElement)) != 0) __builtin_trap();
    }
    return 0;
}
