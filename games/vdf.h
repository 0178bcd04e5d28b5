// SPDX-License-Identifier: MIT
#pragma once
// Steam's text key-value format (libraryfolders.vdf, appmanifest_<id>.acf): quoted or bare
// tokens, a key followed by either a value or a block in braces, // comments, and platform
// conditions in square brackets after a pair, which are passed over.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::games {

struct VdfNode {
    std::string key;
    std::string value;            // for a pair
    std::vector<VdfNode> children;  // for a block
    bool block = false;

    // The first child of this block named `name`, ignoring ASCII case (the files spell keys
    // both "LibraryFolders" and "libraryfolders"); nullptr when there is none.
    const VdfNode* Find(std::string_view name) const;
    // That child's value, when it is a pair.
    std::optional<std::string> Value(std::string_view name) const;
};

// Blocks nested deeper than this are refused: no real file comes near, and a hostile one
// must not run the reader out of stack.
inline constexpr int kVdfMaxDepth = 32;

// The top level as a block; nullopt, with `error` saying why, for text that is not VDF
// (an unclosed block or quote, a key without value, a stray brace, too deep).
std::optional<VdfNode> ParseVdf(std::string_view text, std::string* error = nullptr);

}  // namespace orvel::games
