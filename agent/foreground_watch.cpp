// SPDX-License-Identifier: MIT
#include "agent/foreground_watch.h"

#include <algorithm>

namespace orvel {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate names no file
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return !a.empty() && a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

}  // namespace

std::string LinkedProgramFileName(std::u16string_view linkedProgram) {
    return PathFileName(ToUtf8(Trim(linkedProgram)));
}

std::optional<int> FindLinkedProfile(const SettingsRecord& record, const ProcessNames& process) {
    for (int i = 0; i < kLinkableProfileCount; ++i) {
        const std::string name = LinkedProgramFileName(record.profiles[i].linkedProgram.str());
        if (name.empty()) continue;
        if (SameName(name, process.exeName) || SameName(name, process.comm) ||
            SameName(name, process.argv0Name))
            return i;
    }
    return std::nullopt;
}

std::optional<int> FindLinkedProfile(const SettingsRecord& record,
                                     const ForegroundProgram& program) {
    if (program.process) return FindLinkedProfile(record, *program.process);
    for (int i = 0; i < kLinkableProfileCount; ++i) {
        const std::string name = LinkedProgramFileName(record.profiles[i].linkedProgram.str());
        if (name.empty()) continue;
        const auto dot = name.find_last_of('.');
        const std::string_view stem =
            dot == std::string::npos || dot == 0 ? std::string_view(name)
                                                 : std::string_view(name).substr(0, dot);
        if (SameName(name, program.appId) || SameName(stem, program.appId)) return i;
    }
    return std::nullopt;
}

std::optional<int> ForegroundSwitchTarget(const SettingsRecord& record,
                                          const ForegroundProgram& program) {
    const auto match = FindLinkedProfile(record, program);
    if (match && *match != record.currentProfile) return match;
    return std::nullopt;
}

std::optional<int> ForegroundSwitchTarget(const SettingsRecord& record,
                                          const ProcessNames& process) {
    const auto match = FindLinkedProfile(record, process);
    if (match && *match != record.currentProfile) return match;
    return std::nullopt;
}

}  // namespace orvel
