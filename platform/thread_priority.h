// SPDX-License-Identifier: MIT
#pragma once
// Work that may run behind the rest: a thread that reads ahead for later use yields the
// processor to the program's window while both have work, and still runs at full speed
// whenever the window waits.

namespace orvel {

// Gives the calling thread, and only it, about a tenth of a normal thread's share of a busy
// processor (nice 10). Best effort: a system that refuses leaves it as it was.
void LowerThisThreadsPriority();

}  // namespace orvel
