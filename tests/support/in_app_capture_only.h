// SPDX-License-Identifier: MIT
#pragma once
// Tests that open the real capturing pages must never grab the keyboard of the machine they
// run on (an X display or readable input devices): capture stays inside the test's windows.

#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/qt/in_app_capture.h"

namespace orvel::testing {

inline void UseInAppCaptureOnly() {
    SetKeyCaptureBackends({InAppKeyCaptureFactory()});
}

}  // namespace orvel::testing
