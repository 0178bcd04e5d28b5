#include "platform/ini_file.h"

#include <cstdio>
#include <iterator>

#include "platform/atomic_file.h"

namespace orvel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// One pair of matching quotes around a value is not part of it.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

IniFile IniFile::Load(const std::filesystem::path& path) {
    // Read with plain stdio: a stream on a folder throws from its read, and a folder, a
    // device or a missing file are all just "no file" here.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return IniFile();
    std::string text;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return Parse(text);
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    // Editors that save UTF-8 may put a byte-order mark first; it is not part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Section* current = nullptr;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::string_view t = Trim(line);
        if (!t.empty() && t.front() == '[') {
            size_t close = t.rfind(']');
            if (close != std::string_view::npos) {
                ini.sections_.push_back({std::string(Trim(t.substr(1, close - 1))), {}});
                current = &ini.sections_.back();
                continue;
            }
        }
        Entry e;
        size_t eq = t.find('=');
        if (t.empty() || t.front() == ';' || eq == 0) {
            e.raw = std::string(line);
        } else if (eq == std::string_view::npos) {
            e.key = std::string(t);  // a name without a value reads as empty text
        } else {
            e.key = std::string(Trim(t.substr(0, eq)));
            e.value = std::string(Trim(t.substr(eq + 1)));
        }
        if (current) {
            current->entries.push_back(std::move(e));
        } else {
            ini.preamble_.push_back(std::string(line));
        }
    }
    return ini;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
    for (auto& s : sections_) {
        if (SameName(s.name, name)) return &s;
    }
    return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    return const_cast<IniFile*>(this)->FindSection(name);
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s) return false;
    for (const auto& e : s->entries) {
        if (!e.key.empty() && SameName(e.key, key)) return true;
    }
    return false;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = FindSection(section)) {
        for (const auto& e : s->entries) {
            if (!e.key.empty()) keys.push_back(e.key);
        }
    }
    return keys;
}

std::string IniFile::GetString(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
    if (const Section* s = FindSection(section)) {
        for (const auto& e : s->entries) {
            if (!e.key.empty() && SameName(e.key, key)) return std::string(Unquote(e.value));
        }
    }
    // Only trailing blanks of a fallback are dropped, as the classic call does.
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);
    return std::string(fallback);
}

int IniFile::GetInt(std::string_view section, std::string_view key, int fallback) const {
    if (!HasKey(section, key)) return fallback;
    std::string v = GetString(section, key);
    std::string_view s = Trim(v);
    if (s.empty()) return fallback;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    unsigned base = 10;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    uint32_t value = 0;  // wraps like the classic 32-bit conversion
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0 || unsigned(d) >= base) break;
        value = value * base + unsigned(d);
    }
    if (negative) value = 0u - value;
    return int32_t(value);
}

std::optional<std::vector<uint8_t>> IniFile::GetStruct(std::string_view section,
                                                       std::string_view key,
                                                       std::size_t size) const {
    if (!HasKey(section, key)) return std::nullopt;
    return DecodeStruct(GetString(section, key), size);
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back({std::string(section), {}});
        s = &sections_.back();
    }
    for (auto& e : s->entries) {
        if (!e.key.empty() && SameName(e.key, key)) {
            e.value = std::string(value);
            return;
        }
    }
    // New keys go after the last key of the section, before trailing blank or comment lines.
    auto pos = s->entries.end();
    while (pos != s->entries.begin() && std::prev(pos)->key.empty()) --pos;
    s->entries.insert(pos, Entry{std::string(key), std::string(value), {}});
}

void IniFile::SetStruct(std::string_view section, std::string_view key,
                        std::span<const std::byte> bytes) {
    SetString(section, key, EncodeStruct(bytes));
}

void IniFile::RemoveKey(std::string_view section, std::string_view key) {
    if (Section* s = FindSection(section)) {
        std::erase_if(s->entries,
                      [&](const Entry& e) { return !e.key.empty() && SameName(e.key, key); });
    }
}

void IniFile::RemoveSection(std::string_view section) {
    std::erase_if(sections_, [&](const Section& s) { return SameName(s.name, section); });
}

std::string IniFile::Serialize() const {
    std::string out;
    for (const auto& line : preamble_) out += line + "\r\n";
    for (const auto& s : sections_) {
        out += "[" + s.name + "]\r\n";
        for (const auto& e : s.entries) {
            out += e.key.empty() ? e.raw : e.key + "=" + e.value;
            out += "\r\n";
        }
    }
    return out;
}

bool IniFile::Save(const std::filesystem::path& path, int* error) const {
    std::string text = Serialize();
    return ReplaceFileContents(path, std::as_bytes(std::span(text.data(), text.size())), error);
}

std::string EncodeStruct(std::span<const std::byte> bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2 + 2);
    unsigned sum = 0;
    for (std::byte b : bytes) {
        unsigned v = unsigned(b);
        sum += v;
        out += hex[v >> 4];
        out += hex[v & 15];
    }
    out += hex[(sum >> 4) & 15];
    out += hex[sum & 15];
    return out;
}

std::optional<std::vector<uint8_t>> DecodeStruct(std::string_view text, std::size_t size) {
    if (text.size() != size * 2 + 2) return std::nullopt;
    std::vector<uint8_t> bytes(size + 1);
    for (size_t i = 0; i <= size; ++i) {
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = uint8_t(hi * 16 + lo);
    }
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += bytes[i];
    if (uint8_t(sum) != bytes[size]) return std::nullopt;
    bytes.pop_back();
    return bytes;
}

}  // namespace orvel
