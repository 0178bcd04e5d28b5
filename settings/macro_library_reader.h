// SPDX-License-Identifier: MIT
#pragma once
// The library file read in one pass, straight into macro records: the file of tens of
// thousands of macros is read at every start, and going through it once, as its pieces come
// off the disk, needs neither a buffer of the file's size nor the INI reader's list of lines.
// It finds what LoadMacroLibrary(library, IniFile) finds in the same text, line for line.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/macro_library.h"

namespace orvel {

class MacroLibraryReader {
  public:
    // The file's next bytes; a piece may end anywhere, in a line or in a pair of hex digits.
    void Feed(std::string_view piece);
    // After the last piece: as LoadMacroLibrary(library, IniFile) does with the same text,
    // the library is emptied when "number" is missing or not positive, else the macros
    // 0..number-1 are appended to it.
    void Finish(MacroLibrary& library);

  private:
    enum class Where { BeforeSection, InSection, AfterSection };

    void ReadLine(std::string_view line);
    void ReadEntry(std::string_view key, std::string_view value);
    // How many positions the file can hold, once "number" is known; the limit before.
    std::size_t Positions() const;

    Where where_ = Where::BeforeSection;
    bool firstLine_ = true;
    std::string partLine_;  // the start of a line that a piece ended in
    std::optional<int> number_;  // "number" as read, the first line of that name
    // Each position's record, decoded from the first line that names it (the empty macro
    // where that line fails its checks); null where no line named it yet.
    std::vector<std::unique_ptr<tagElement>> records_;
};

}  // namespace orvel
