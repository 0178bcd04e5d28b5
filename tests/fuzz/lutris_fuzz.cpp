// SPDX-License-Identifier: MIT
// Any bytes as Lutris's database and any text as a game file: the database is read or
// refused (never written: its bytes stay as they were), and a game found is linked by an
// absolute executable path or a Steam app id.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "games/library_files.h"
#include "games/lutris_library.h"
#include "tests/fuzz/fuzz_scratch.h"

using namespace orvel::games;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path database = orvel::fuzz::ScratchFolder("lutris") / "pga.db";
    std::string_view in(reinterpret_cast<const char*>(data), size);
    // The game file up to the first 0xFF byte, the database after it.
    const auto cut = in.find('\xFF');
    const std::string_view gameFile = in.substr(0, cut);
    const std::string_view bytes = cut == std::string_view::npos ? "" : in.substr(cut + 1);

    FILE* f = std::fopen(database.c_str(), "wb");
    if (!f) __builtin_trap();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    (void)ReadLutrisDatabase(database);
    if (ReadLibraryFile(database).value_or("") != bytes) __builtin_trap();
    if (fs::exists(database.string() + "-journal") || fs::exists(database.string() + "-wal"))
        __builtin_trap();

    for (const char* runner : {"wine", "steam"}) {
        const LutrisRow row{"Game", "game", runner, "game-1", "/games/game"};
        if (auto game = LutrisGame(row, gameFile)) {
            if (!game->link.starts_with(kSteamLinkPrefix) && game->link.front() != '/')
                __builtin_trap();
        }
    }
    return 0;
}
