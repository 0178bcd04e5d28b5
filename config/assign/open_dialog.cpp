// SPDX-License-Identifier: MIT
#include "config/assign/open_dialog.h"

#include "platform/window_messages.h"
#include "skin/qt/posted_message.h"

namespace orvel {

void OpenDialogRegistry::PostClose() const {
    if (open_) PostWindowMessage(open_, WM_CLOSE);
}

}  // namespace orvel
