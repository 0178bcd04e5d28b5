#pragma once
// The windows the top-level window opens over itself: the key assignment dialog for a
// programmable key (the ordinary key's dialog and the macro manager join here as they come).

#include <filesystem>

#include "config/app/child_windows.h"
#include "config/assign/open_dialog.h"
#include "settings/language_strings.h"

namespace orvel {

class AppChildWindows final : public ChildWindows {
  public:
    AppChildWindows(const LanguageStrings& strings, std::filesystem::path skinFolder)
        : strings_(strings), skinFolder_(std::move(skinFolder)) {}

    bool EditProgrammableKey(QWidget* owner, KeyEntry& entry, int key) override;
    bool EditOrdinaryKey(QWidget*, uint8_t&, int) override { return false; }
    bool RunMacroManager(QWidget*) override { return false; }
    // Posts WM_CLOSE to the open dialog, which ends it as Cancel; nothing when none is open.
    void CloseChildDialogs() override { open_.PostClose(); }

  private:
    const LanguageStrings& strings_;
    std::filesystem::path skinFolder_;
    OpenDialogRegistry open_;
};

}  // namespace orvel
