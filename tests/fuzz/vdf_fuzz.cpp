// SPDX-License-Identifier: MIT
// Any text as a Steam manifest or library list: parsed or refused with a reason, never more
// deeply nested than the reader allows, and every library folder it names absolute.
#include <cstdint>
#include <string>
#include <string_view>

#include "games/steam_library.h"
#include "games/vdf.h"

using namespace orvel::games;

namespace {

int Depth(const VdfNode& node) {
    int deepest = 0;
    for (const VdfNode& child : node.children) {
        if (!child.block && !child.children.empty()) __builtin_trap();
        deepest = std::max(deepest, Depth(child));
    }
    return deepest + (node.block ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto document = ParseVdf(text, &error);
    if (!document) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (Depth(*document) > kVdfMaxDepth) __builtin_trap();
    for (const auto& folder : LibraryFoldersOf(*document))
        if (!folder.is_absolute()) __builtin_trap();
    if (const VdfNode* app = document->Find("AppState")) (void)app->Value("name");
    return 0;
}
