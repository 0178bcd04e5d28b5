// SPDX-License-Identifier: MIT
#pragma once
// Record texts are UTF-16; JSON strings are UTF-8.

#include <string>
#include <string_view>

namespace orvel::tool {

// A unit that is half of a pair without its other half becomes U+FFFD, so the result is
// always valid UTF-8; such texts are carried exactly by the profile's byte patches instead.
std::string ToUtf8(std::u16string_view text);
// `text` must be valid UTF-8 (the JSON parser checks it); bad sequences become U+FFFD.
std::u16string ToUtf16(std::string_view text);

}  // namespace orvel::tool
