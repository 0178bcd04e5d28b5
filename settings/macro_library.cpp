// SPDX-License-Identifier: MIT
#include "settings/macro_library.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "platform/atomic_file.h"
#include "platform/bounded_file.h"
#include "platform/debug_output.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "settings/macro_library_reader.h"
#include "settings/macro_text.h"
#include "settings/record_defaults.h"
#include "settings/save_failure.h"

namespace orvel {
namespace {

// Pieces that stay in the processor's cache while they are read and parsed, or made and
// written.
constexpr std::size_t kLoadPiece = std::size_t(256) << 10;
constexpr std::size_t kSavePiece = std::size_t(256) << 10;

// Event counts from files and imports are outside input; copies never reach past the fifty
// events a record holds.
int BoundedEventCount(long count) {
    return int(std::clamp<long>(count, 0, kMacroEventCapacity));
}

// Sets a text field to the units of another up to its terminator, the rest of the field zero.
// A source without a terminator fills the whole field, as it was.
template <std::size_t N, std::size_t M>
void CopyTextZeroed(Utf16Text<N>& to, const Utf16Text<M>& from) {
    std::memset(to.units, 0, sizeof to.units);
    std::size_t n = std::min(from.length(), N);
    std::copy_n(from.units, n, to.units);
}

void ResetToFactoryFunction(KeyEntry& entry, int k) {
    // Only the four default fields: the key keeps an empty caption, not its default name.
    std::memset(&entry, 0, sizeof entry);
    const auto& row = programmableKeyDefaults[k];
    entry.functionKind = row.functionKind;
    entry.functionGroup = row.functionGroup;
    entry.keyCode1 = row.keyCode1;
    entry.keyCode2 = row.keyCode2;
}

bool SameEvent(const MacroEvent& a, const MacroEvent& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

MacroLibrary::MacroLibrary(const MacroLibrary& other) {
    *this = other;
}

MacroLibrary& MacroLibrary::operator=(const MacroLibrary& other) {
    if (this == &other) return *this;
    items_.clear();
    items_.reserve(other.size());
    for (const auto& item : other.items_) Append(*item);
    return *this;
}

tagElement& MacroLibrary::Append(const tagElement& macro) {
    items_.push_back(std::make_unique<tagElement>(macro));
    return *items_.back();
}

tagElement& MacroLibrary::Adopt(std::unique_ptr<tagElement> macro) {
    items_.push_back(std::move(macro));
    return *items_.back();
}

void MacroLibrary::Remove(std::size_t i) {
    items_.erase(items_.begin() + std::ptrdiff_t(i));
}

tagElement EmptyMacro() {
    tagElement macro;
    std::memset(&macro, 0, sizeof macro);
    macro.repeatCount = 1;
    return macro;
}

std::filesystem::path MacroLibraryPath() {
    return ConfigFolder() / "sequence.dat";
}

void LoadMacroLibrary(MacroLibrary& library, const std::filesystem::path& path) {
    MacroLibraryReader reader;
    const FileRead read = ReadRegularFileInPieces(
        path, kMacroLibraryMaxBytes, kLoadPiece, [&reader](std::string_view piece) { reader.Feed(piece); });
    if (read.status == FileReadStatus::Unreadable || read.status == FileReadStatus::TooLarge) {
        DebugPrintf("sequence.dat: the library is empty until %s can be read; "
                    "it is not saved over\n", path.c_str());
    }
    // What was not read whole is no file, as a missing one is none: no "number".
    if (read.ok())
        reader.Finish(library);
    else
        library.Clear();
    DebugPrintf("sequence.dat: %zu macros read from %s\n", library.size(), path.c_str());
}

void LoadMacroLibrary(MacroLibrary& library, const IniFile& file) {
    int n = file.GetInt(kMacroLibrarySection, kMacroLibraryNumberKey, -1);
    if (n <= 0) {
        library.Clear();
        return;
    }
    if (n > kMacroLibraryLoadLimit) {
        DebugPrintf("sequence.dat: number %d taken as %d", n, kMacroLibraryLoadLimit);
        n = kMacroLibraryLoadLimit;
    }
    const tagElement empty = EmptyMacro();
    for (int i = 0; i < n; ++i) {
        tagElement& macro = library.Append(empty);
        // A value that fails its checks leaves part of its bytes behind: the position then
        // holds the empty macro after all.
        if (!file.GetStructInto(kMacroLibrarySection, std::to_string(i),
                                std::as_writable_bytes(std::span(&macro, 1)))) {
            macro = empty;
        }
    }
}

bool SaveMacroLibrary(const MacroLibrary& library, const std::filesystem::path& path,
                      int* error) {
    // A file that is there but could not be read still holds the user's macros.
    if (int unread = UnreadFileError(path)) {
        DebugPrintf("sequence.dat: %s is not saved over: it could not be read (%s)\n",
                    path.c_str(), std::strerror(unread));
        if (error) *error = -unread;
        return false;
    }
    FileReplacement file(path);
    WriteMacroLibraryText(library, [&file](std::string_view piece) {
        return file.Write(std::as_bytes(std::span(piece.data(), piece.size())));
    });
    return file.Commit(error);
}

void WriteMacroLibraryText(const MacroLibrary& library,
                           const std::function<bool(std::string_view)>& write) {
    // A fresh file, not an update of the old one: keys beyond the new count are dropped. It
    // is made in pieces that stay in the processor's cache while they are written.
    IniWriter file;
    file.Reserve(kSavePiece + 2 * sizeof(tagElement) + 16);
    file.Section(kMacroLibrarySection);
    file.Key(kMacroLibraryNumberKey, std::to_string(library.size()));
    for (std::size_t i = 0; i < library.size(); ++i) {
        file.Struct(std::to_string(i), std::as_bytes(std::span(&library[i], 1)));
        if (file.Text().size() >= kSavePiece) {
            if (!write(file.Text())) return;
            file.Clear();
        }
    }
    if (!file.Text().empty()) write(file.Text());
}

std::string MacroLibraryText(const MacroLibrary& library) {
    std::string text;
    text.reserve(library.size() * (2 * sizeof(tagElement) + 10) + 32);
    WriteMacroLibraryText(library, [&text](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

IniFile MacroLibraryFile(const MacroLibrary& library) {
    return IniFile::Parse(MacroLibraryText(library));
}

bool MacroNameExists(const MacroLibrary& library, std::u16string_view text) {
    for (std::size_t i = 0; i < library.size(); ++i) {
        std::u16string name = library[i].name.str();
        if (EqualsIgnoreCase(TrimWhiteSpace(name), text)) return true;
    }
    return false;
}

MacroMatch FindMacroForKey(const MacroLibrary& library, const KeyEntry& entry) {
    MacroMatch match;
    std::u16string keyName = entry.displayName.str();
    for (std::size_t i = 0; i < library.size(); ++i) {
        std::u16string name = library[i].name.str();
        if (!EqualsIgnoreCase(TrimWhiteSpace(name), keyName)) continue;
        const tagElement& macro = library[i];
        match.found = true;
        match.index = int(i);
        if (macro.eventCount != entry.macroEventCount() || macro.repeatCount != entry.macroRepeat) {
            match.identical = false;
        } else {
            int n = BoundedEventCount(macro.eventCount);
            for (int e = 0; e < n && match.identical; ++e) {
                match.identical = SameEvent(macro.events[e], entry.macroEvents[e]);
            }
        }
        return match;
    }
    return match;
}

void SyncKeyMacros(SettingsRecord& record, const MacroLibrary& library) {
    for (int p = 0; p < kProfileCount; ++p) {
        for (int k = 0; k < kProgrammableKeyCount; ++k) {
            KeyEntry& entry = record.profiles[p].keys[k];
            if (entry.functionKind != kKindMacro || entry.displayName.empty()) continue;
            MacroMatch match = FindMacroForKey(library, entry);
            if (!match.found) {
                ResetToFactoryFunction(entry, k);
            } else {
                const tagElement& macro = library[std::size_t(match.index)];
                entry.setMacroEventCount(uint16_t(BoundedEventCount(macro.eventCount)));
                CopyTextZeroed(entry.displayName, macro.name);
                std::memcpy(entry.macroEvents, macro.events, sizeof entry.macroEvents);
                entry.macroRepeat = macro.repeatCount;
            }
            record.keyChanged[p][k] = 1;
        }
    }
}

void AddMacroFromKey(MacroLibrary& library, const KeyEntry& entry) {
    tagElement macro;
    std::memset(&macro, 0, sizeof macro);
    CopyTextZeroed(macro.name, entry.displayName);
    macro.eventCount = BoundedEventCount(entry.macroEventCount());
    std::copy_n(entry.macroEvents, macro.eventCount, macro.events);
    macro.repeatCount = entry.macroRepeat;
    library.Append(macro);
}

bool MergeImportedMacros(SettingsRecord& record, MacroLibrary& library,
                         const std::filesystem::path& path) {
    for (auto& profile : record.profiles) {
        for (auto& entry : profile.keys) {
            if (entry.functionKind != kKindMacro || entry.functionGroup != kGroupMacro) continue;
            MacroMatch match = FindMacroForKey(library, entry);
            entry.macroIndex = match.index;
            if (!match.found) {
                AddMacroFromKey(library, entry);
                entry.macroIndex = int32_t(library.size() - 1);
            } else if (!match.identical) {
                tagElement& macro = library[std::size_t(match.index)];
                std::memcpy(macro.events, entry.macroEvents, sizeof macro.events);
                macro.eventCount = BoundedEventCount(entry.macroEventCount());
                macro.repeatCount = entry.macroRepeat;
            }
        }
    }
    int error = 0;
    if (SaveMacroLibrary(library, path, &error)) return true;
    ReportSaveFailure(kSavedMacroLibrary, path, error);
    return false;
}

}  // namespace orvel
