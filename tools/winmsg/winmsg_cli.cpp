// SPDX-License-Identifier: MIT
#include "tools/winmsg/winmsg_cli.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orvel::winmsg {

const char* const kUsage =
    "usage: winmsg post TITLE MSG [WPARAM [LPARAM]]\n"
    "       winmsg post --class CLASS [--title TITLE] MSG [WPARAM [LPARAM]]\n"
    "       winmsg find TITLE | winmsg find --class CLASS [--title TITLE]\n"
    "       winmsg listen [TITLE] [--class CLASS] [--count N] [--timeout SECONDS]\n"
    "       winmsg --help | --version\n"
    "Numbers are decimal or 0x-hex; LPARAM may be negative.\n"
    "Exit status: 0 done, 1 window not found / message not sent / timed out, 2 usage,\n"
    "3 the listening window could not be created.\n";

std::optional<uint64_t> ParseNumber(std::string_view text, bool allowNegative) {
    bool negative = false;
    if (allowNegative && !text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative) {
        if (value > uint64_t(INT64_MAX) + 1) return std::nullopt;
        value = uint64_t(0) - value;
    }
    return value;
}

std::optional<double> ParseSeconds(std::string_view text) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    std::string s(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

namespace {

ParseResult Fail(std::string why) {
    return {std::nullopt, std::move(why)};
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) return Fail("no command");
    Invocation inv;
    if (args[0] == "post")
        inv.command = Command::Post;
    else if (args[0] == "find")
        inv.command = Command::Find;
    else if (args[0] == "listen")
        inv.command = Command::Listen;
    else
        return Fail("unknown command '" + args[0] + "'");

    std::vector<std::string> positional;
    bool haveClass = false, haveTitle = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        if (a == "--class" || a == "--title") {
            const std::string* v = value();
            if (!v) return Fail(a + " needs a value");
            (a == "--class" ? inv.cls : inv.title) = *v;
            (a == "--class" ? haveClass : haveTitle) = true;
        } else if (inv.command == Command::Listen && a == "--count") {
            const std::string* v = value();
            auto n = v ? ParseNumber(*v) : std::nullopt;
            if (!n || *n == 0) return Fail("--count needs a positive number");
            inv.count = n;
        } else if (inv.command == Command::Listen && a == "--timeout") {
            const std::string* v = value();
            auto s = v ? ParseSeconds(*v) : std::nullopt;
            if (!s) return Fail("--timeout needs a number of seconds");
            inv.timeout = s;
        } else if (a.size() > 2 && a.starts_with("--")) {
            return Fail("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }

    // Without --class the first word is the title; with it, a title comes only from --title
    // (so that "post --class C 1224" cannot be misread), except for listen, which has no
    // other words.
    std::size_t next = 0;
    bool titleFromWords = inv.command == Command::Listen ? !haveTitle : !haveClass && !haveTitle;
    if (titleFromWords && next < positional.size()) inv.title = positional[next++];
    if (inv.title.empty() && inv.cls.empty()) return Fail("a title or --class is needed");

    if (inv.command == Command::Post) {
        if (next >= positional.size()) return Fail("post needs a message number");
        auto msg = ParseNumber(positional[next++]);
        if (!msg || *msg > UINT32_MAX) return Fail("the message number must fit in 32 bits");
        inv.msg = uint32_t(*msg);
        if (next < positional.size()) {
            auto w = ParseNumber(positional[next++]);
            if (!w) return Fail("bad WPARAM");
            inv.wParam = *w;
        }
        if (next < positional.size()) {
            auto l = ParseNumber(positional[next++], true);
            if (!l) return Fail("bad LPARAM");
            inv.lParam = int64_t(*l);
        }
    }
    if (next < positional.size()) return Fail("unexpected '" + positional[next] + "'");
    return {inv, {}};
}

}  // namespace orvel::winmsg
