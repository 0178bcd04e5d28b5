// SPDX-License-Identifier: MIT
#include "tools/kbdsim/sim_keyboard.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "tools/kbdsim/state_format.h"

namespace orvel::kbdsim {

std::string HexBytes(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::optional<unsigned long> ParseNumber(const std::string& text, unsigned long max) {
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return std::nullopt;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.c_str() + (hex ? 2 : 0);
    if (!std::isxdigit(static_cast<unsigned char>(*begin))) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(begin, &end, hex ? 16 : 10);
    if (errno || *end || v > max) return std::nullopt;
    return v;
}

SimKeyboard::SimKeyboard(LogSink log, Notices notices)
    : log_(std::move(log)), notices_(std::move(notices)) {}

bool SimKeyboard::Set(std::span<const uint8_t> report) {
    // A keyboard that is not there never sees the report.
    if (!plugged_) return false;
    log_("SET " + HexBytes(report));
    if (refuseSets_ > 0) {
        --refuseSets_;
        return false;
    }
    // Reports the keyboard cannot use are taken and change nothing, as a device would.
    ApplyReport(state_, report);
    return true;
}

std::optional<std::vector<uint8_t>> SimKeyboard::Get(std::span<const uint8_t> request) {
    if (!plugged_ || request.empty()) return std::nullopt;
    if (failReads_ > 0) {
        --failReads_;
        return std::nullopt;
    }
    std::vector<uint8_t> answer(request.size(), 0);
    answer[0] = request[0];
    if (request[0] == kStatusReportId && answer.size() > 1) {
        bool busy = busyReads_ != 0;
        if (busyReads_ > 0) --busyReads_;
        answer[1] = busy ? kStatusBusy : kStatusDone;
    }
    log_("GET " + HexBytes(answer));
    return answer;
}

ControlResult SimKeyboard::Control(const std::vector<std::string>& args) {
    const std::string cmd = args.empty() ? "" : args[0];
    const std::size_t n = args.size();
    if (cmd == "event") return Event(args);
    if (cmd == "plug" && n == 1) return SetPlugged(true);
    if (cmd == "unplug" && n == 1) return SetPlugged(false);
    if (cmd == "busy") return Count(args, busyReads_, true);
    if (cmd == "refuse") return Count(args, refuseSets_, false);
    if (cmd == "fail-reads") return Count(args, failReads_, false);
    if (cmd == "state" && n == 1) return {0, FormatStateText(state_, plugged_)};
    if (cmd == "state" && n == 2 && args[1] == "--json")
        return {0, FormatStateJson(state_, plugged_)};
    if (cmd == "quit" && n == 1) return {0, "", true};
    return {2, "kbdsim: unknown command or wrong arguments: " + cmd + "\n"};
}

constexpr unsigned long kProfileChosenEvent = 0x1000;

ControlResult SimKeyboard::Event(const std::vector<std::string>& args) {
    if (args.size() != 3) return {2, "kbdsim: usage: kbdsim event CODE VALUE\n"};
    auto code = ParseNumber(args[1], 0xFFFF);
    auto value = ParseNumber(args[2], 0xFFFF);
    if (!code || !value)
        return {2, "kbdsim: CODE and VALUE are numbers 0..65535 (decimal or 0x-hex)\n"};
    if (!plugged_) return {1, "kbdsim: the keyboard is unplugged; 'kbdsim plug' first\n"};
    // A profile chosen on the keyboard (values 1..5) is the one the keyboard is on from then
    // on, whatever the agent answers.
    if (*code == kProfileChosenEvent && *value >= 1 && *value <= 5) {
        state_.currentProfile = int(*value) - 1;
    }
    notices_.event(uint16_t(*code), uint16_t(*value));
    return {};
}

ControlResult SimKeyboard::SetPlugged(bool plugged) {
    if (plugged_ != plugged) {
        plugged_ = plugged;
        notices_.presence(plugged);
    }
    return {};
}

ControlResult SimKeyboard::Count(const std::vector<std::string>& args, long& counter,
                                 bool allowForever) {
    const char* usage = allowForever ? "N|forever" : "N";
    if (args.size() == 2 && allowForever && args[1] == "forever") {
        counter = -1;
        return {};
    }
    auto v = args.size() == 2 ? ParseNumber(args[1], 1000000000) : std::nullopt;
    if (!v) return {2, "kbdsim: usage: kbdsim " + args[0] + " " + usage + "\n"};
    counter = long(*v);
    return {};
}

}  // namespace orvel::kbdsim
