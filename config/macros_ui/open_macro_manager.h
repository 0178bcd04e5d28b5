// SPDX-License-Identifier: MIT
#pragma once
// The one macro manager that is open, if any: the delay cell editor posts its value there.

class QObject;

namespace orvel {

QObject* OpenMacroManagerWindow();
void SetOpenMacroManagerWindow(QObject* window);

}  // namespace orvel
