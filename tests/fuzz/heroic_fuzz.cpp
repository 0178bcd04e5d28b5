// SPDX-License-Identifier: MIT
// Any text as each of Heroic's files: read or refused, and every game read is linked by the
// app name Heroic gives its process.
#include <cstdint>
#include <string_view>

#include "games/heroic_library.h"

using namespace orvel::games;

namespace {

void Check(const std::optional<std::vector<InstalledGame>>& games) {
    if (!games) return;
    for (const InstalledGame& game : *games) {
        if (game.library != GameLibrary::kHeroic || game.name.empty() ||
            !game.link.starts_with(kHeroicLinkPrefix) || game.link.size() == kHeroicLinkPrefix.size())
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto titles = HeroicLibraryTitles(text);
    Check(HeroicGogInstalled(text, titles.value_or(std::map<std::string, std::string>{})));
    Check(LegendaryInstalled(text));
    Check(HeroicSideloaded(text));
    return 0;
}
