// SPDX-License-Identifier: MIT
#pragma once
// The command line of winmsg, parsed apart from the program so that it can be tested.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::winmsg {

// Decimal or 0x-hex, the whole text. Negative values only where `allowNegative`; they are
// returned as the two's complement bit pattern.
std::optional<uint64_t> ParseNumber(std::string_view text, bool allowNegative = false);
// Seconds, decimal, fractions allowed ("0.5").
std::optional<double> ParseSeconds(std::string_view text);

enum class Command { Post, Find, Listen };

struct Invocation {
    Command command = Command::Find;
    std::string title;
    std::string cls;
    uint32_t msg = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    std::optional<uint64_t> count;  // listen: stop after this many messages
    std::optional<double> timeout;  // listen: stop after this many seconds
};

struct ParseResult {
    std::optional<Invocation> invocation;
    std::string error;  // set when invocation is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);  // without argv[0]

extern const char* const kUsage;

}  // namespace orvel::winmsg
