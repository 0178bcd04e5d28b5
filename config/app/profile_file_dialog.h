// SPDX-License-Identifier: MIT
#pragma once
// The file dialogs of profile export and import.

#include <QFileDialog>
#include <filesystem>
#include <optional>
#include <string_view>

#include "settings/language_strings.h"

namespace orvel {

enum class ProfileFileMode { kImport, kExport };

// The pattern stays out of the language module, so that a translation cannot break it.
inline constexpr const char* kProfileFilePattern = "(*.gkp)";
inline constexpr const char* kProfileFileSuffix = "gkp";

// The name an import dialog starts with: ".gkp" in the folder of the user's files.
std::filesystem::path InitialProfileFileName();
// `fileName` (ProposedProfileFileName) in the folder of the user's files.
std::filesystem::path ProfileFileInUserFolder(std::u16string_view fileName);

// The filter's text: the file type as the user's language names it, then the pattern.
QString ProfileFileFilter(const LanguageStrings& strings);

// A dialog set up for `mode`: one filter that matches .gkp in either case, the default
// suffix, the folder and name of `initial`; export asks before overwriting, import takes only
// existing files.
QFileDialog* MakeProfileFileDialog(QWidget* parent, ProfileFileMode mode,
                                   const std::filesystem::path& initial,
                                   const LanguageStrings& strings);

// Asks the user, starting at `initial`; nullopt when cancelled.
class ProfileFileChooser {
  public:
    virtual ~ProfileFileChooser() = default;
    virtual std::optional<std::filesystem::path> Choose(ProfileFileMode mode,
                                                        const std::filesystem::path& initial) = 0;
};

class QtProfileFileChooser final : public ProfileFileChooser {
  public:
    QtProfileFileChooser(QWidget* parent, const LanguageStrings& strings)
        : parent_(parent), strings_(strings) {}
    std::optional<std::filesystem::path> Choose(ProfileFileMode mode,
                                                const std::filesystem::path& initial) override;

  private:
    QWidget* parent_;
    const LanguageStrings& strings_;
};

}  // namespace orvel
