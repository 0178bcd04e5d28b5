// SPDX-License-Identifier: MIT
#pragma once
// The macro library: the configuration application's ordered list of named, recorded key
// sequences, kept in Config/sequence.dat and rewritten whole after every change. A key that
// plays a macro carries its own copy; the library is where macros are made and named, and
// where the keys' copies are refreshed from, by name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/ini_file.h"
#include "settings/settings_record.h"

namespace orvel {

// One macro of the library; the bytes of a "Macros" entry in the library file.
struct tagElement {
    Utf16Text<100> name;  // unique after trimming, without regard to case
    int32_t repeatCount;  // 1..255
    int32_t eventCount;   // 0..50
    MacroEvent events[kMacroEventCapacity];
};

inline constexpr std::size_t kMacroElementSize = 408;
static_assert(sizeof(tagElement) == kMacroElementSize);
static_assert(offsetof(tagElement, repeatCount) == 200);
static_assert(offsetof(tagElement, eventCount) == 204);
static_assert(offsetof(tagElement, events) == 208);
static_assert(std::is_trivially_copyable_v<tagElement>);
static_assert(std::has_unique_object_representations_v<tagElement>);

// The ordered list of macros; a macro's position is its macro index. The list owns its
// records, and a record keeps its address while it is in the list, so a page may hold a
// reference to the macro it edits while others are appended.
class MacroLibrary {
  public:
    MacroLibrary() = default;
    MacroLibrary(const MacroLibrary& other);
    MacroLibrary& operator=(const MacroLibrary& other);
    MacroLibrary(MacroLibrary&&) = default;
    MacroLibrary& operator=(MacroLibrary&&) = default;

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    tagElement& operator[](std::size_t i) { return *items_[i]; }
    const tagElement& operator[](std::size_t i) const { return *items_[i]; }

    // Appends a copy of `macro` at the end and returns the stored record.
    tagElement& Append(const tagElement& macro);
    // Appends a record made elsewhere, without copying it.
    tagElement& Adopt(std::unique_ptr<tagElement> macro);
    void Reserve(std::size_t count) { items_.reserve(count); }
    void Remove(std::size_t i);
    void Clear() { items_.clear(); }

  private:
    std::vector<std::unique_ptr<tagElement>> items_;
};

// What the editor makes as a new macro, without a name: no events, played once.
tagElement EmptyMacro();

// <config folder>/sequence.dat
std::filesystem::path MacroLibraryPath();

// The file's section and the key of its count; the macros are under keys "0".."number-1".
inline constexpr std::string_view kMacroLibrarySection = "Macros";
inline constexpr std::string_view kMacroLibraryNumberKey = "number";

// A "number" above this is taken as this many: a damaged or hostile file must not make the
// program allocate without bound (each macro costs 408 bytes however short the file is).
inline constexpr int kMacroLibraryLoadLimit = 65536;

// Reads the library file. "number" missing, unreadable or <= 0: the library is emptied (a file
// that is there but cannot be read, or is larger than any library, is then never saved over).
// Otherwise the macros 0..number-1 are appended to what the list holds; an entry that is
// missing or fails the length or checksum test takes its position as an empty macro, since
// key entries and popups count positions.
void LoadMacroLibrary(MacroLibrary& library,
                      const std::filesystem::path& path = MacroLibraryPath());
void LoadMacroLibrary(MacroLibrary& library, const IniFile& file);

// Writes the whole library: section "Macros", "number", then the macros under keys 0..n-1.
// The file is replaced through a temporary file in the same folder, written once; on failure
// the previous file stays whole, false is returned and `error` (when given) holds the errno
// of the failed step, or, negated, the errno for which the file there could not be read.
bool SaveMacroLibrary(const MacroLibrary& library,
                      const std::filesystem::path& path = MacroLibraryPath(), int* error = nullptr);
// The file SaveMacroLibrary writes, as text, as pieces of text handed to `write` in order
// (which returns false to stop), and as read back.
std::string MacroLibraryText(const MacroLibrary& library);
void WriteMacroLibraryText(const MacroLibrary& library,
                           const std::function<bool(std::string_view)>& write);
IniFile MacroLibraryFile(const MacroLibrary& library);

// True when some macro's name, trimmed, equals `text` (not trimmed) without regard to case.
bool MacroNameExists(const MacroLibrary& library, std::u16string_view text);

struct MacroMatch {
    bool found = false;
    int index = -1;
    // Only meaningful when found: the key's copy holds the same count, repeat and events.
    bool identical = true;
};

// The first macro whose trimmed name equals the key's displayName as stored (the key side is
// not trimmed), and whether the key's copy of it is identical.
MacroMatch FindMacroForKey(const MacroLibrary& library, const KeyEntry& entry);

// Refreshes every macro key (functionKind 3, non-empty displayName) of all profiles from the
// library by name; a key whose macro is gone returns to its factory function. Every visited
// key is flagged changed; callers run ComputeChangeFlags right after.
void SyncKeyMacros(SettingsRecord& record, const MacroLibrary& library);

// Appends a macro made from a key's copy (name, events, repeat count).
void AddMacroFromKey(MacroLibrary& library, const KeyEntry& entry);

// After a profile import: every macro key (functionKind 3, group 5) of all profiles finds its
// macro by name and points at it; an unknown name is added to the library, a known one with
// other events takes the key's events and repeat count. Then the library is saved; returns
// the save's result.
bool MergeImportedMacros(SettingsRecord& record, MacroLibrary& library,
                         const std::filesystem::path& path = MacroLibraryPath());

}  // namespace orvel
