// SPDX-License-Identifier: MIT
#include "settings/macro_library_reader.h"

#include <algorithm>
#include <span>

#include "platform/debug_output.h"
#include "platform/folded_name_index.h"
#include "platform/ini_file.h"

namespace orvel {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The position a key names when a lookup of the decimal text of 0..limit-1 would find it (no
// sign, no leading zero: "01" is not the key of position 1); -1 for any other key.
int PositionKey(std::string_view key) {
    if (key.empty() || key.size() > 5 || (key.size() > 1 && key.front() == '0')) return -1;
    int value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value < kMacroLibraryLoadLimit ? value : -1;
}

}  // namespace

void MacroLibraryReader::Feed(std::string_view piece) {
    if (where_ == Where::AfterSection) return;  // nothing later in the file is looked up
    if (!partLine_.empty()) {
        const std::size_t eol = piece.find('\n');
        if (eol == std::string_view::npos) {
            partLine_.append(piece);
            return;
        }
        partLine_.append(piece.substr(0, eol));
        ReadLine(partLine_);
        partLine_.clear();
        piece.remove_prefix(eol + 1);
    }
    for (std::size_t eol; (eol = piece.find('\n')) != std::string_view::npos;) {
        ReadLine(piece.substr(0, eol));
        piece.remove_prefix(eol + 1);
    }
    partLine_.assign(piece);
}

void MacroLibraryReader::ReadLine(std::string_view line) {
    // Editors that save UTF-8 may put a byte-order mark first; it is not part of the first line.
    if (firstLine_) {
        firstLine_ = false;
        if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    }
    if (where_ == Where::AfterSection) return;
    // The blanks trimmed include a CR before the LF.
    const std::string_view t = TrimIniBlanks(line);
    if (t.empty()) return;
    if (t.front() == '[') {
        const std::size_t close = t.rfind(']');
        if (close != std::string_view::npos) {
            // Only the first section of the name is read, as a lookup by name finds it.
            if (where_ == Where::InSection)
                where_ = Where::AfterSection;
            else if (SameFoldedName(TrimIniBlanks(t.substr(1, close - 1)), kMacroLibrarySection))
                where_ = Where::InSection;
            return;
        }
    }
    if (where_ != Where::InSection || t.front() == ';') return;
    const std::size_t eq = t.find('=');
    if (eq == 0) return;  // a line without a name is kept as written, and found by no lookup
    if (eq == std::string_view::npos) {
        ReadEntry(t, {});  // a name without a value reads as empty text
    } else {
        ReadEntry(TrimIniBlanks(t.substr(0, eq)), TrimIniBlanks(t.substr(eq + 1)));
    }
}

void MacroLibraryReader::ReadEntry(std::string_view key, std::string_view value) {
    // The first line of a name is the one a lookup finds; later ones are not read.
    if (SameFoldedName(key, kMacroLibraryNumberKey)) {
        if (!number_) number_ = ParseIniInt(value, -1);
        return;
    }
    const int position = PositionKey(key);
    if (position < 0 || std::size_t(position) >= Positions()) return;
    if (records_.size() <= std::size_t(position)) records_.resize(std::size_t(position) + 1);
    std::unique_ptr<tagElement>& record = records_[std::size_t(position)];
    if (record) return;
    // Every byte is written by the decode, or by the empty macro where it fails its checks
    // part way.
    record = std::make_unique_for_overwrite<tagElement>();
    if (!DecodeStructInto(UnquoteIniValue(value), std::as_writable_bytes(std::span(record.get(), 1))))
        *record = EmptyMacro();
}

std::size_t MacroLibraryReader::Positions() const {
    if (!number_) return std::size_t(kMacroLibraryLoadLimit);
    return std::size_t(std::clamp(*number_, 0, kMacroLibraryLoadLimit));
}

void MacroLibraryReader::Finish(MacroLibrary& library) {
    if (!partLine_.empty()) {  // the last line, without a line end
        ReadLine(partLine_);
        partLine_.clear();
    }
    const int n = number_.value_or(-1);
    if (n <= 0) {
        library.Clear();
    } else {
        if (n > kMacroLibraryLoadLimit)
            DebugPrintf("sequence.dat: number %d taken as %d", n, kMacroLibraryLoadLimit);
        const std::size_t count = Positions();
        library.Reserve(library.size() + count);
        const tagElement empty = EmptyMacro();
        for (std::size_t i = 0; i < count; ++i) {
            if (i < records_.size() && records_[i])
                library.Adopt(std::move(records_[i]));
            else
                library.Append(empty);
        }
    }
    records_.clear();
}

}  // namespace orvel
