// SPDX-License-Identifier: MIT
#pragma once
// One value from a YAML mapping of mappings, as Lutris writes its game files:
//
//   game:
//     exe: /home/me/Games/foo/foo.exe
//
// Only block mappings and plain or quoted scalars are understood; that is all these files
// use for the keys read here.

#include <optional>
#include <string>
#include <string_view>

namespace orvel::games {

// The scalar under `section` (a top-level key) and `key` (one of its own keys); nullopt when
// either is missing or the value is not a scalar.
std::optional<std::string> YamlValue(std::string_view text, std::string_view section,
                                     std::string_view key);

}  // namespace orvel::games
