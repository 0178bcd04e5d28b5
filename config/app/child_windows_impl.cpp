// SPDX-License-Identifier: MIT
#include "config/app/child_windows_impl.h"

#include "config/assign/assign_button.h"
#include "config/macros_ui/macro_manager.h"

namespace orvel {

bool AppChildWindows::EditProgrammableKey(QWidget* owner, KeyEntry& entry, int key) {
    if (key < 0 || key >= kProgrammableKeyCount) return false;
    static const MacroLibrary kNoMacros;
    const MacroLibrary& macros = macros_ ? macros_->library() : kNoMacros;
    CAssignButton dialog(
        entry, key, strings_, skinFolder_, &open_, owner,
        [&macros](AssignPageHost& host, QWidget* parent, const std::filesystem::path& skins) {
            return CreateAssignPagesWithMacros(host, parent, skins, macros);
        });
    if (dialog.exec() != QDialog::Accepted) return false;
    entry = dialog.WorkingEntry();
    return true;
}

bool AppChildWindows::RunMacroManager(QWidget* owner) {
    return macros_ && RunMacroManagerDialog(owner, *macros_, strings_, skinFolder_);
}

void AppChildWindows::CloseChildDialogs() {
    open_.PostClose();
    CloseOpenMacroManager();
}

}  // namespace orvel
