// SPDX-License-Identifier: MIT
#pragma once
// Enter and keypad Enter press the focused button as the space bar does. Qt's buttons answer
// the space bar only, and these windows have no default button that Enter could fall to.

#include <functional>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace orvel {

bool IsEnterKey(const QKeyEvent& event);

// Presses the focused button of `window` (a toggle flips, as by a click). False when the
// focus is on no enabled button.
bool PressFocusedButton(QWidget* window);

// For a dialog's application-wide key filter: a key press or release of Enter or Escape in
// `window` is taken here, whichever child has the focus (Enter only where a button has it,
// other controls may have a use for it). Enter presses the focused button
// (once, however long it is held: its repeats would press on in whatever the press opened);
// Escape runs `leave`, the dialog's Cancel. Space stays the buttons' own. True when taken.
bool TakeDialogKey(QWidget* window, QObject* watched, QEvent* event,
                   const std::function<void()>& leave);

}  // namespace orvel
