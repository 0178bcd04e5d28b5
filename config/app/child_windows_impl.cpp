#include "config/app/child_windows_impl.h"

#include "config/assign/assign_button.h"

namespace orvel {

bool AppChildWindows::EditProgrammableKey(QWidget* owner, KeyEntry& entry, int key) {
    if (key < 0 || key >= kProgrammableKeyCount) return false;
    CAssignButton dialog(entry, key, strings_, skinFolder_, &open_, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    entry = dialog.WorkingEntry();
    return true;
}

}  // namespace orvel
