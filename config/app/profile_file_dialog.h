// SPDX-License-Identifier: MIT
#pragma once
// The file dialogs of profile export and import.

#include <QFileDialog>
#include <filesystem>
#include <optional>

namespace orvel {

enum class ProfileFileMode { kImport, kExport };

inline constexpr const char* kProfileFileFilter = "Gaming Keyboard Profile(*.gkp)";
inline constexpr const char* kProfileFileSuffix = "gkp";

// The name a dialog starts with: ".gkp" in the folder of the user's files.
std::filesystem::path InitialProfileFileName();

// A dialog set up for `mode`: one filter that matches .gkp in either case, the default
// suffix, the initial name; export asks before overwriting, import takes only existing files.
QFileDialog* MakeProfileFileDialog(QWidget* parent, ProfileFileMode mode);

// Asks the user; nullopt when cancelled.
class ProfileFileChooser {
  public:
    virtual ~ProfileFileChooser() = default;
    virtual std::optional<std::filesystem::path> Choose(ProfileFileMode mode) = 0;
};

class QtProfileFileChooser final : public ProfileFileChooser {
  public:
    explicit QtProfileFileChooser(QWidget* parent) : parent_(parent) {}
    std::optional<std::filesystem::path> Choose(ProfileFileMode mode) override;

  private:
    QWidget* parent_;
};

}  // namespace orvel
