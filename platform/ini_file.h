// SPDX-License-Identifier: MIT
#pragma once
// Private-profile (INI) files with the semantics that macro files, skin files and osd.data
// were written against: case-insensitive section and key names, LF or CRLF, values trimmed of
// surrounding blanks and of one pair of matching quotes, integer values read like the classic
// profile-integer call, and the "struct" encoding (upper-case hex of every byte followed by
// one checksum byte, the sum of the bytes mod 256). A file is read once and written once.
// Lookups move a reading cursor kept in the object, so one IniFile, even a const one, is read
// by one thread at a time.

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bounded_file.h"
#include "platform/folded_name_index.h"

namespace orvel {

class IniFile {
public:
    // A missing or unreadable file is an empty one, and so is anything at the name that is not
    // a regular file of at most `limit` bytes; `read` (when given) tells which it was.
    static IniFile Load(const std::filesystem::path& path, std::size_t limit = kIniFileMaxBytes,
                        FileRead* read = nullptr);
    static IniFile Parse(std::string_view text);

    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;
    // Key names of a section, in file order, as spelled in the file.
    std::vector<std::string> Keys(std::string_view section) const;

    // Missing key: `fallback`. Present: the value, trimmed, quotes removed.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const;
    // Missing or empty value: `fallback`. Otherwise an optional sign, then decimal digits or
    // 0x-hex, up to the first other character; no digits at all gives 0.
    int GetInt(std::string_view section, std::string_view key, int fallback) const;
    // The bytes of a struct value of exactly `size` bytes; nullopt when the key is missing or
    // the value has the wrong length, a non-hex digit or a wrong checksum.
    std::optional<std::vector<uint8_t>> GetStruct(std::string_view section, std::string_view key,
                                                  std::size_t size) const;
    // The same, decoded straight into `out` (whose size is the struct's); false, with `out`
    // in an unspecified state, where GetStruct gives nullopt.
    bool GetStructInto(std::string_view section, std::string_view key,
                       std::span<std::byte> out) const;

    // Setting keeps a key's place (and the spelling of its name) when it exists, and appends
    // it to its section (created at the end of the file) otherwise.
    void SetString(std::string_view section, std::string_view key, std::string_view value);
    void SetStruct(std::string_view section, std::string_view key,
                   std::span<const std::byte> bytes);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

    // The whole file text, CRLF line ends.
    std::string Serialize() const;
    // Writes the whole file once, through a temporary file and a rename.
    // False when the file could not be replaced; `error` then holds the errno.
    bool Save(const std::filesystem::path& path, int* error = nullptr) const;

private:
    // A value read from the file is a view of the file's text, which every copy of this
    // object shares and nobody changes; a value set later is held by its entry.
    struct Entry {
        std::string key;  // empty for a line that is not a key (kept as written)
        std::string_view readValue;
        std::string setValue;
        bool isSet = false;
        bool firstOfName = false;  // the one a lookup of its name finds
        std::string_view raw;  // the line as written, a view of the text like readValue
        std::string_view value() const { return isSet ? std::string_view(setValue) : readValue; }
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        FoldedNameIndex keys;  // first entry of each key name
        // Readers mostly ask for keys in file order: the entry after the last one found is
        // tried before the index.
        mutable std::size_t nextGuess = 0;
        std::string_view KeyAt(std::size_t i) const { return entries[i].key; }
        void AddEntry(Entry e);
        void Reindex();
        const Entry* Find(std::string_view key) const;
    };
    std::string_view SectionAt(std::size_t i) const { return sections_[i].name; }
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;
    static IniFile ParseOwned(std::string text);
    Section& AddSection(std::string name);
    const Entry* FindEntry(std::string_view section, std::string_view key) const;
    void Set(std::string_view section, std::string_view key, std::string value);

    std::shared_ptr<const std::string> text_;
    std::vector<std::string> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    FoldedNameIndex sectionIndex_;  // first section of each name
    mutable std::size_t lastSection_ = 0;  // readers ask for one section many times in a row
};

// Writes a new file front to back: sections and keys in the order given, nothing looked up.
// For names that are unique, the text is what an empty IniFile given the same SetString calls
// serializes to.
class IniWriter {
public:
    void Section(std::string_view name);
    void Key(std::string_view key, std::string_view value);
    void Struct(std::string_view key, std::span<const std::byte> bytes);
    void Reserve(std::size_t bytes) { text_.reserve(bytes); }
    const std::string& Text() const { return text_; }
    // Forgets the text written so far (once it is handed on), keeping its memory.
    void Clear() { text_.clear(); }
    std::string Finish() { return std::move(text_); }

private:
    std::string text_;
};

// The struct encoding alone: 2 hex digits per byte plus 2 for the checksum.
std::string EncodeStruct(std::span<const std::byte> bytes);
void AppendEncodedStruct(std::string& out, std::span<const std::byte> bytes);
constexpr std::size_t EncodedStructSize(std::size_t bytes) { return 2 * bytes + 2; }
// Writes the EncodedStructSize(bytes.size()) characters at `out`; returns their end.
char* WriteEncodedStruct(char* out, std::span<const std::byte> bytes);
std::optional<std::vector<uint8_t>> DecodeStruct(std::string_view text, std::size_t size);
bool DecodeStructInto(std::string_view text, std::span<std::byte> out);

// The rules by which IniFile reads a line, for readers that go through a file of one known
// shape in a single pass: blanks around names and values, one pair of matching quotes around
// a value, and a value read as GetInt reads it (`fallback` for an empty one).
std::string_view TrimIniBlanks(std::string_view text);
std::string_view UnquoteIniValue(std::string_view value);
int ParseIniInt(std::string_view value, int fallback);

}  // namespace orvel
