// SPDX-License-Identifier: MIT
#pragma once
// The language module: a resource-only PE file ("lan.dll") whose string table holds the
// numbered texts. It is read as data, never loaded or run, so a module built for another
// platform serves unchanged and a translation can carry no code. Lookups behave like the
// classic string-resource call with a 260-unit buffer: at most 259 units come back, and a
// missing module, a missing number or a damaged file gives empty text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "settings/language_strings.h"

namespace orvel {

inline constexpr std::size_t kLanguageTextMax = 259;
// Larger files are not language modules; they are not read at all.
inline constexpr std::uintmax_t kLanguageModuleMaxBytes = 16u << 20;
inline constexpr const char* kLanguageModuleFileName = "lan.dll";

class LanguageModule final : public LanguageStrings {
  public:
    LanguageModule() = default;
    // A missing, oversized or unreadable file gives a module without texts.
    static LanguageModule Load(const std::filesystem::path& path);
    // Reads the string table out of the bytes of a PE file; anything out of bounds or out of
    // shape is skipped, never read.
    static LanguageModule Parse(std::span<const uint8_t> bytes);

    std::u16string LoadString(int id) const override;

    // Numbers that have a non-empty text, in ascending order.
    std::vector<int> Ids() const;
    bool empty() const { return texts_.empty(); }

    // Every number without a text here takes the text `fallback` has for it.
    void FillGapsFrom(const LanguageModule& fallback);

  private:
    std::map<int, std::u16string> texts_;
};

// The module that the programs in `folder` read for the user's language
// (ChooseProgramLanguageModule), with each text it lacks taken from the built-in English
// module (BuiltInEnglishModule): a translation made before newer texts were added shows them
// in English, not as empty places.
LanguageModule LoadLanguageModuleFor(const std::filesystem::path& folder);
// The same for the running program's folder.
LanguageModule LoadProgramLanguageModule();

}  // namespace orvel
