// SPDX-License-Identifier: MIT
#pragma once
// Work that can wait until a window is on the screen: it runs once, on the window thread,
// right after the window's first frame has been drawn and handed to the display. A window
// that is never drawn never runs it; a window deleted first drops it.

#include <functional>

class QWidget;

namespace orvel {

void RunAfterFirstFrame(QWidget* window, std::function<void()> work);

}  // namespace orvel
