// SPDX-License-Identifier: MIT
#pragma once
// What screen readers learn of the skinned controls. Qt knows a skinned button only as some
// push button and a skinned text or window only as a pane, so they were read out nameless or
// as "filler". Here each is described by what it is: a button by its caption, its own
// accessible name or its tooltip, with its tooltip or function as the description and its
// role (push button, tab, check box, radio button) and checked state; a text as a label; a
// frameless top-level window as a window.

namespace orvel {

// Installs the description once per process. It is installed as the application is made; the
// skinned controls also call it when made.
void UseSkinAccessibility();

}  // namespace orvel
