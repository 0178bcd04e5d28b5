// SPDX-License-Identifier: MIT
#include "config/nkey/normal_key_editor.h"

#include "config/nkey/assign_normal_key.h"
#include "platform/keyboard/xkb_layout.h"

namespace orvel {

bool NormalKeyEditor::EditOrdinaryKey(QWidget* owner, uint8_t& code, int position) {
    // Never null: the fixed US layout is the last resort.
    std::unique_ptr<MappedKeyboardLayout> layout = LoadCurrentKeyboardLayout();
    NormalKeyServices services{strings_, *layout, skinFolder_, startOnScreenKeyboard_};
    return orvel::EditOrdinaryKey(owner, code, position, services);
}

}  // namespace orvel
