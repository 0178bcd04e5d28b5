// SPDX-License-Identifier: MIT
#pragma once
// The system's font configuration read ahead, while the program's toolkit comes up: the
// first text a window draws would otherwise read and parse it on the window thread, after
// the window is mapped and before its first frame. Called before the QApplication is made;
// the toolkit then finds the configuration loaded and uses it as it is.

namespace orvel {

void PreloadFontConfiguration();

}  // namespace orvel
