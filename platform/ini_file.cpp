// SPDX-License-Identifier: MIT
#include "platform/ini_file.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <sys/stat.h>

#include "platform/atomic_file.h"

namespace orvel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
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

IniFile IniFile::Load(const std::filesystem::path& path, std::size_t limit, FileRead* read) {
    FileRead file = ReadRegularFile(path, limit);
    IniFile ini = ParseOwned(std::move(file.bytes));
    if (read) {
        file.bytes = {};
        *read = std::move(file);
    }
    return ini;
}

void IniFile::Section::AddEntry(Entry e) {
    auto keyAt = [this](std::size_t i) { return KeyAt(i); };
    if (!e.key.empty()) e.firstOfName = keys.TryAdd(e.key, entries.size(), keyAt);
    entries.push_back(std::move(e));
}

void IniFile::Section::Reindex() {
    keys.Clear();
    auto keyAt = [this](std::size_t i) { return KeyAt(i); };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        e.firstOfName = !e.key.empty() && keys.TryAdd(e.key, i, keyAt);
    }
}

const IniFile::Entry* IniFile::Section::Find(std::string_view key) const {
    std::size_t at = nextGuess;
    bool guessed = at < entries.size() && entries[at].firstOfName && SameFoldedName(entries[at].key, key);
    if (!guessed) {
        at = keys.Find(key, [this](std::size_t i) { return KeyAt(i); });
        if (at == FoldedNameIndex::kNone) return nullptr;
    }
    nextGuess = at + 1;
    return &entries[at];
}

IniFile::Section& IniFile::AddSection(std::string name) {
    sectionIndex_.TryAdd(name, sections_.size(), [this](std::size_t i) { return SectionAt(i); });
    sections_.push_back({std::move(name), {}, {}});
    return sections_.back();
}

IniFile IniFile::Parse(std::string_view text) { return ParseOwned(std::string(text)); }

IniFile IniFile::ParseOwned(std::string source) {
    IniFile ini;
    ini.text_ = std::make_shared<const std::string>(std::move(source));
    std::string_view text = *ini.text_;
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
                current = &ini.AddSection(std::string(Trim(t.substr(1, close - 1))));
                continue;
            }
        }
        Entry e;
        size_t eq = t.find('=');
        if (t.empty() || t.front() == ';' || eq == 0) {
            e.raw = line;
        } else if (eq == std::string_view::npos) {
            e.key = std::string(t);  // a name without a value reads as empty text
        } else {
            e.key = std::string(Trim(t.substr(0, eq)));
            e.readValue = Trim(t.substr(eq + 1));
        }
        if (current) {
            current->AddEntry(std::move(e));
        } else {
            ini.preamble_.push_back(std::string(line));
        }
    }
    return ini;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
    // The last section found is tried first; it came from the index, so it is the first of
    // its name.
    if (lastSection_ < sections_.size() && SameFoldedName(sections_[lastSection_].name, name)) {
        return &sections_[lastSection_];
    }
    std::size_t at = sectionIndex_.Find(name, [this](std::size_t i) { return SectionAt(i); });
    if (at == FoldedNameIndex::kNone) return nullptr;
    lastSection_ = at;
    return &sections_[at];
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    return const_cast<IniFile*>(this)->FindSection(name);
}

const IniFile::Entry* IniFile::FindEntry(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    return s ? s->Find(key) : nullptr;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    return FindEntry(section, key) != nullptr;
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
    if (const Entry* e = FindEntry(section, key)) return std::string(Unquote(e->value()));
    // Only trailing blanks of a fallback are dropped, as the classic call does.
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);
    return std::string(fallback);
}

int IniFile::GetInt(std::string_view section, std::string_view key, int fallback) const {
    const Entry* e = FindEntry(section, key);
    return e ? ParseIniInt(e->value(), fallback) : fallback;
}

std::string_view TrimIniBlanks(std::string_view text) { return Trim(text); }

std::string_view UnquoteIniValue(std::string_view value) { return Unquote(value); }

int ParseIniInt(std::string_view value, int fallback) {
    std::string_view s = Trim(Unquote(value));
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
    uint32_t value32 = 0;  // wraps like the classic 32-bit conversion
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0 || unsigned(d) >= base) break;
        value32 = value32 * base + unsigned(d);
    }
    if (negative) value32 = 0u - value32;
    return int32_t(value32);
}

std::optional<std::vector<uint8_t>> IniFile::GetStruct(std::string_view section,
                                                       std::string_view key,
                                                       std::size_t size) const {
    const Entry* e = FindEntry(section, key);
    if (!e) return std::nullopt;
    return DecodeStruct(Unquote(e->value()), size);
}

bool IniFile::GetStructInto(std::string_view section, std::string_view key,
                            std::span<std::byte> out) const {
    const Entry* e = FindEntry(section, key);
    return e && DecodeStructInto(Unquote(e->value()), out);
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    Set(section, key, std::string(value));
}

void IniFile::Set(std::string_view section, std::string_view key, std::string value) {
    Section* s = FindSection(section);
    if (!s) s = &AddSection(std::string(section));
    if (std::size_t found = s->keys.Find(key, [s](std::size_t i) { return s->KeyAt(i); });
        found != FoldedNameIndex::kNone) {
        Entry& e = s->entries[found];
        e.setValue = std::move(value);
        e.isSet = true;
        return;
    }
    // New keys go after the last key of the section, before trailing blank or comment lines.
    // Only such lines move, and the index holds no position of theirs.
    auto pos = s->entries.end();
    while (pos != s->entries.begin() && std::prev(pos)->key.empty()) --pos;
    std::size_t at = std::size_t(pos - s->entries.begin());
    s->entries.insert(pos, Entry{std::string(key), {}, std::move(value), true, true, {}});
    s->keys.TryAdd(key, at, [s](std::size_t i) { return s->KeyAt(i); });
}

void IniFile::SetStruct(std::string_view section, std::string_view key,
                        std::span<const std::byte> bytes) {
    Set(section, key, EncodeStruct(bytes));
}

void IniFile::RemoveKey(std::string_view section, std::string_view key) {
    if (Section* s = FindSection(section)) {
        if (std::erase_if(s->entries, [&](const Entry& e) {
                return !e.key.empty() && SameFoldedName(e.key, key);
            }) > 0) {
            s->Reindex();
        }
    }
}

void IniFile::RemoveSection(std::string_view section) {
    if (std::erase_if(sections_, [&](const Section& s) { return SameFoldedName(s.name, section); }) == 0) {
        return;
    }
    sectionIndex_.Clear();
    lastSection_ = 0;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        sectionIndex_.TryAdd(sections_[i].name, i, [this](std::size_t j) { return SectionAt(j); });
    }
}

std::string IniFile::Serialize() const {
    std::size_t size = 0;
    for (const auto& line : preamble_) size += line.size() + 2;
    for (const auto& s : sections_) {
        size += s.name.size() + 4;
        for (const auto& e : s.entries) size += e.key.size() + e.value().size() + e.raw.size() + 3;
    }
    std::string out;
    out.reserve(size);
    for (const auto& line : preamble_) out.append(line).append("\r\n");
    for (const auto& s : sections_) {
        out.append("[").append(s.name).append("]\r\n");
        for (const auto& e : s.entries) {
            if (e.key.empty()) {
                out.append(e.raw);
            } else {
                out.append(e.key).append("=").append(e.value());
            }
            out.append("\r\n");
        }
    }
    return out;
}

bool IniFile::Save(const std::filesystem::path& path, int* error) const {
    std::string text = Serialize();
    return ReplaceFileContents(path, std::as_bytes(std::span(text.data(), text.size())), error);
}

void IniWriter::Section(std::string_view name) {
    text_.append("[").append(name).append("]\r\n");
}

void IniWriter::Key(std::string_view key, std::string_view value) {
    text_.append(key).append("=").append(value).append("\r\n");
}

void IniWriter::Struct(std::string_view key, std::span<const std::byte> bytes) {
    text_.append(key).append("=");
    AppendEncodedStruct(text_, bytes);
    text_.append("\r\n");
}

std::string EncodeStruct(std::span<const std::byte> bytes) {
    std::string out;
    out.reserve(bytes.size() * 2 + 2);
    AppendEncodedStruct(out, bytes);
    return out;
}

namespace {
// The two upper-case hex digits of every byte value, in writing order: a large library is
// written one table load and one two-byte store per byte.
constexpr std::array<std::array<char, 2>, 256> kHexPair = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = {digits[v >> 4], digits[v & 15]};
    return t;
}();
}  // namespace

void AppendEncodedStruct(std::string& out, std::span<const std::byte> bytes) {
    const std::size_t at = out.size();
    out.resize(at + EncodedStructSize(bytes.size()));
    WriteEncodedStruct(out.data() + at, bytes);
}

namespace {
// Each character's hex value, 0x10 for one that is not a hex digit: a pair decodes with two
// loads and one test.
constexpr std::array<uint8_t, 256> kHexValue = [] {
    std::array<uint8_t, 256> t{};
    t.fill(0x10);
    for (int c = 0; c < 10; ++c) t['0' + c] = uint8_t(c);
    for (int c = 0; c < 6; ++c) t['A' + c] = t['a' + c] = uint8_t(10 + c);
    return t;
}();

// Most of reading and writing a large macro library is this encoding: eight bytes at a time
// in the processor's vector registers, where the compiler has them and the bytes of a 16-bit
// lane are in memory order (low first); the rest one byte at a time.
#if defined(__GNUC__)  // and clang
#define ORVEL_HEX_VECTORS 1
using U8x8 = uint8_t __attribute__((vector_size(8)));
using U8x16 = uint8_t __attribute__((vector_size(16)));
using U16x8 = uint16_t __attribute__((vector_size(16)));
constexpr bool kLanesInMemoryOrder = std::endian::native == std::endian::little;
#else
#define ORVEL_HEX_VECTORS 0
#endif

}  // namespace

char* WriteEncodedStruct(char* out, std::span<const std::byte> bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    unsigned sum = 0;
    std::size_t i = 0;
#if ORVEL_HEX_VECTORS
    if constexpr (kLanesInMemoryOrder) {
        U16x8 sums{};  // each lane wraps at 65536, which keeps the sum mod 256
        for (; i + 8 <= size; i += 8) {
            U8x8 eight;
            std::memcpy(&eight, in + i, 8);
            const U16x8 b = __builtin_convertvector(eight, U16x8);
            sums += b;
            const U16x8 hi = b >> 4, lo = b & 15;
            // A nibble's digit is '0' + n, and 7 more from 10 on, where 'A' follows '9'.
            const U16x8 pair = (hi + '0' + (U16x8(hi > 9) & 7)) | (lo + '0' + (U16x8(lo > 9) & 7)) << 8;
            std::memcpy(out, &pair, 16);
            out += 16;
        }
        for (int k = 0; k < 8; ++k) sum += sums[k];
    }
#endif
    for (; i < size; ++i) {
        sum += in[i];
        std::memcpy(out, kHexPair[in[i]].data(), 2);
        out += 2;
    }
    std::memcpy(out, kHexPair[sum & 0xFF].data(), 2);
    return out + 2;
}

bool DecodeStructInto(std::string_view text, std::span<std::byte> out) {
    const std::size_t size = out.size();
    if (text.size() != EncodedStructSize(size)) return false;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    unsigned bad = 0, sum = 0;
    std::size_t i = 0;
#if ORVEL_HEX_VECTORS
    if constexpr (kLanesInMemoryOrder) {
        U8x16 badLanes{};
        U16x8 sums{};
        for (; i + 8 <= size; i += 8) {
            U8x16 c;
            std::memcpy(&c, in + 2 * i, 16);
            const U8x16 folded = c | 0x20;  // 'A'..'F' to 'a'..'f', digits unchanged
            const U8x16 digit = U8x16(U8x16(c - '0') < 10);
            const U8x16 letter = U8x16(U8x16(folded - 'a') < 6);
            const U8x16 value = (digit & U8x16(c - '0')) | (letter & U8x16(folded - ('a' - 10)));
            badLanes |= ~(digit | letter);
            const U16x8 pairs = U16x8(value);  // a pair's first digit in the lane's low byte
            const U16x8 bytes = ((pairs & 0xF) << 4) | (pairs >> 8);
            sums += bytes;
            const U8x8 packed = __builtin_convertvector(bytes, U8x8);
            std::memcpy(to + i, &packed, 8);
        }
        for (int k = 0; k < 16; ++k) bad |= badLanes[k];
        for (int k = 0; k < 8; ++k) sum += sums[k];
        bad = bad ? 0x10 : 0;
    }
#endif
    for (; i < size; ++i) {
        const unsigned hi = kHexValue[in[2 * i]], lo = kHexValue[in[2 * i + 1]];
        bad |= hi | lo;
        const unsigned byte = (hi << 4 | lo) & 0xFF;
        to[i] = uint8_t(byte);
        sum += byte;
    }
    const unsigned hi = kHexValue[in[2 * size]], lo = kHexValue[in[2 * size + 1]];
    bad |= hi | lo;
    return (bad & 0x10) == 0 && uint8_t(sum) == uint8_t(hi << 4 | lo);
}

std::optional<std::vector<uint8_t>> DecodeStruct(std::string_view text, std::size_t size) {
    std::vector<uint8_t> bytes(size);
    if (!DecodeStructInto(text, std::as_writable_bytes(std::span(bytes)))) return std::nullopt;
    return bytes;
}

}  // namespace orvel
