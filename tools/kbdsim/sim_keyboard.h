// SPDX-License-Identifier: MIT
#pragma once
// The simulated keyboard without its socket: it takes feature reports, answers reads, keeps
// the decoded state, plays the faults it is told to, and carries out control commands. The
// server around it moves bytes and delivers what it has to tell the watching clients.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/kbdsim/keyboard_state.h"

namespace orvel::kbdsim {

inline constexpr uint8_t kStatusReportId = 0x04;
inline constexpr uint8_t kStatusDone = 1;
inline constexpr uint8_t kStatusBusy = 3;

struct ControlResult {
    int status = 0;  // the control command's exit status
    std::string text;
    bool quit = false;
};

class SimKeyboard {
  public:
    // Where the keyboard's notices go: an event, or its arrival / removal.
    struct Notices {
        std::function<void(uint16_t code, uint16_t value)> event;
        std::function<void(bool present)> presence;
    };
    // One line per report received, without the line end.
    using LogSink = std::function<void(const std::string& line)>;

    SimKeyboard(LogSink log, Notices notices);

    bool plugged() const { return plugged_; }
    const KeyboardState& state() const { return state_; }

    // SetFeature: true when accepted.
    bool Set(std::span<const uint8_t> report);
    // GetFeature: the answer, as long as the request; nullopt when the read fails.
    std::optional<std::vector<uint8_t>> Get(std::span<const uint8_t> request);
    ControlResult Control(const std::vector<std::string>& args);

  private:
    ControlResult Event(const std::vector<std::string>& args);
    ControlResult SetPlugged(bool plugged);
    ControlResult Count(const std::vector<std::string>& args, long& counter, bool allowForever);

    LogSink log_;
    Notices notices_;
    KeyboardState state_;
    bool plugged_ = true;
    long busyReads_ = 0;  // -1: for ever
    long refuseSets_ = 0;
    long failReads_ = 0;
};

// The report as log text: upper-case hex pairs separated by single spaces.
std::string HexBytes(std::span<const uint8_t> bytes);

// Decimal or 0x-hex, the whole text; nullopt otherwise or when above `max`.
std::optional<unsigned long> ParseNumber(const std::string& text, unsigned long max);

}  // namespace orvel::kbdsim
