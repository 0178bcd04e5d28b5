#pragma once
// Starting the desktop's on-screen keyboard: $ORVEL_OSK (a path, or a name looked up on PATH),
// else the first of a few well-known ones found on PATH. Failures are ignored.

namespace orvel {

void StartOnScreenKeyboard();

}  // namespace orvel
