// SPDX-License-Identifier: MIT
#pragma once
// The one sink for diagnostic texts. Silent unless ORVEL_DEBUG is set in the environment
// ("1" or "stderr" writes to standard error, anything else is taken as a file to append to).
// Tests install a capture to read exactly what the programs said.

#include <functional>
#include <string>
#include <string_view>

namespace orvel {

void DebugOutput(std::string_view text);

// printf-style, because several of the quoted diagnostics are printf formats ("Hhook: %x\r\n").
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While alive, every text goes to `sink` (as well as to the environment's choice).
class ScopedDebugCapture {
public:
    explicit ScopedDebugCapture(std::function<void(std::string_view)> sink);
    ScopedDebugCapture();  // collects into text()
    ~ScopedDebugCapture();
    ScopedDebugCapture(const ScopedDebugCapture&) = delete;
    ScopedDebugCapture& operator=(const ScopedDebugCapture&) = delete;

    std::string text() const;

private:
    struct State;
    State* state_;
};

}  // namespace orvel
