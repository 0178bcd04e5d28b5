// SPDX-License-Identifier: MIT
#include "games/yaml_value.h"

namespace orvel::games {
namespace {

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::size_t Indent(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    return n;
}

bool IsBlankOrComment(std::string_view line) {
    line = TrimSpaces(line);
    return line.empty() || line.front() == '#';
}

// "key: value" or "key:" at the start of `line` (already without its indentation).
std::optional<std::string_view> AfterKey(std::string_view line, std::string_view key) {
    if (!line.starts_with(key)) return std::nullopt;
    line.remove_prefix(key.size());
    if (line.empty() || line.front() != ':') return std::nullopt;
    line.remove_prefix(1);
    if (!line.empty() && line.front() != ' ' && line.front() != '\t') return std::nullopt;
    return TrimSpaces(line);
}

std::optional<std::string> Scalar(std::string_view value) {
    if (value.empty()) return std::nullopt;  // a nested mapping or a null
    std::string out;
    if (value.front() == '\'') {
        for (std::size_t i = 1; i < value.size(); ++i) {
            if (value[i] != '\'') {
                out += value[i];
            } else if (i + 1 < value.size() && value[i + 1] == '\'') {
                out += '\'';
                ++i;
            } else {
                return out;
            }
        }
        return std::nullopt;  // unclosed
    }
    if (value.front() == '"') {
        for (std::size_t i = 1; i < value.size(); ++i) {
            char c = value[i];
            if (c == '"') return out;
            if (c == '\\' && i + 1 < value.size()) {
                c = value[++i];
                c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
            out += c;
        }
        return std::nullopt;
    }
    if (value.front() == '{' || value.front() == '[' || value.front() == '&' ||
        value.front() == '*' || value.front() == '|' || value.front() == '>')
        return std::nullopt;
    // A comment starts at " #"; a '#' inside a path stays.
    const auto comment = value.find(" #");
    return std::string(TrimSpaces(value.substr(0, comment)));
}

}  // namespace

std::optional<std::string> YamlValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
    bool inSection = false;
    std::size_t keyIndent = 0;  // of the section's keys, once its first line is seen
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (IsBlankOrComment(line)) continue;
        const std::size_t indent = Indent(line);
        const std::string_view body = line.substr(indent);
        if (indent == 0) {
            if (inSection) return std::nullopt;  // the section ended without the key
            const auto rest = AfterKey(body, section);
            inSection = rest && (rest->empty() || rest->front() == '#');
            keyIndent = 0;
            continue;
        }
        if (!inSection) continue;
        if (keyIndent == 0) keyIndent = indent;
        if (indent != keyIndent) continue;  // inside a deeper value
        if (auto value = AfterKey(body, key)) return Scalar(*value);
    }
    return std::nullopt;
}

}  // namespace orvel::games
