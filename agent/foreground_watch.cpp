// SPDX-License-Identifier: MIT
#include "agent/foreground_watch.h"

#include <algorithm>

#include "games/installed_game.h"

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

bool HasValue(const ForegroundProgram& program, std::string_view variable,
              std::string_view value) {
    auto it = program.environment.find(std::string(variable));
    return it != program.environment.end() && it->second == value;
}

bool MatchesByNames(const std::string& name, const ForegroundProgram& program) {
    if (name.empty()) return false;
    if (program.process) {
        const ProcessNames& p = *program.process;
        return SameName(name, p.exeName) || SameName(name, p.comm) || SameName(name, p.argv0Name);
    }
    const auto dot = name.find_last_of('.');
    const std::string_view stem = dot == std::string::npos || dot == 0
                                      ? std::string_view(name)
                                      : std::string_view(name).substr(0, dot);
    return SameName(name, program.appId) || SameName(stem, program.appId);
}

// `link` trimmed, in UTF-8.
bool LinkMatches(std::string_view link, const ForegroundProgram& program) {
    using games::kHeroicLinkPrefix, games::kSteamLinkPrefix;
    if (link.starts_with(kSteamLinkPrefix)) {
        const std::string_view id = link.substr(kSteamLinkPrefix.size());
        if (id.empty()) return false;
        return HasValue(program, "SteamAppId", id) || HasValue(program, "STEAM_COMPAT_APP_ID", id) ||
               HasValue(program, "SteamGameId", id) ||
               SameName("steam_app_" + std::string(id), program.appId);
    }
    if (link.starts_with(kHeroicLinkPrefix)) {
        const std::string_view name = link.substr(kHeroicLinkPrefix.size());
        return !name.empty() && HasValue(program, "HEROIC_APP_NAME", name);
    }
    return MatchesByNames(PathFileName(link), program);
}

}  // namespace

std::string LinkedProgramFileName(std::u16string_view linkedProgram) {
    return PathFileName(ToUtf8(Trim(linkedProgram)));
}

std::optional<int> FindLinkedProfile(const SettingsRecord& record, const ProcessNames& process) {
    return FindLinkedProfile(record, ForegroundProgram{process, {}, {}});
}

std::optional<int> FindLinkedProfile(const SettingsRecord& record,
                                     const ForegroundProgram& program) {
    for (int i = 0; i < kLinkableProfileCount; ++i) {
        if (LinkMatches(ToUtf8(Trim(record.profiles[i].linkedProgram.str())), program)) return i;
    }
    return std::nullopt;
}

std::optional<int> FindLinkedProfile(const LinkedPrograms& links, const ForegroundProgram& program) {
    for (int i = 0; i < kLinkableProfileCount; ++i) {
        if (LinkMatches(links[i], program)) return i;
    }
    return std::nullopt;
}

const LinkedPrograms& LinkedProgramCache::Of(const SettingsRecord& record) {
    for (int i = 0; i < kLinkableProfileCount; ++i) {
        const auto& text = record.profiles[i].linkedProgram;
        const std::u16string_view now(text.units, text.length());
        if (made_ && now == texts_[i]) continue;
        texts_[i].assign(now);
        links_[i] = ToUtf8(Trim(now));
    }
    made_ = true;
    return links_;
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
