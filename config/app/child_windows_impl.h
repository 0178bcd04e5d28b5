// SPDX-License-Identifier: MIT
#pragma once
// The windows the top-level window opens over itself: the key assignment dialog for a
// programmable key, the ordinary key's dialog and the macro manager.

#include <filesystem>

#include "config/app/child_windows.h"
#include "config/assign/open_dialog.h"
#include "config/core/config_ports.h"
#include "config/nkey/normal_key_editor.h"
#include "platform/on_screen_keyboard.h"
#include "settings/language_strings.h"

namespace orvel {

class AppChildWindows final : public ChildWindows {
  public:
    // Without `macros` the macro page has nothing to choose and no macro manager opens.
    AppChildWindows(const LanguageStrings& strings, std::filesystem::path skinFolder,
                    MacroStore* macros = nullptr)
        : strings_(strings), skinFolder_(std::move(skinFolder)), macros_(macros) {}

    bool EditProgrammableKey(QWidget* owner, KeyEntry& entry, int key) override;
    // Not registered for the close request: the ordinary key's dialog stays open on 1042.
    bool EditOrdinaryKey(QWidget* owner, uint8_t& code, int position) override {
        return ordinary_.EditOrdinaryKey(owner, code, position);
    }
    bool RunMacroManager(QWidget* owner) override;
    // Posts WM_CLOSE to the open assignment dialog and macro manager, which ends them as
    // Cancel; nothing when none is open.
    void CloseChildDialogs() override;

  private:
    const LanguageStrings& strings_;
    std::filesystem::path skinFolder_;
    MacroStore* macros_;
    OpenDialogRegistry open_;
    NormalKeyEditor ordinary_{strings_, skinFolder_, [] { StartOnScreenKeyboard(); }};
};

}  // namespace orvel
