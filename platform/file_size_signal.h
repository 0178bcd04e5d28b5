// SPDX-License-Identifier: MIT
#pragma once
// A write past the file size limit (ulimit -f, RLIMIT_FSIZE) raises SIGXFSZ, whose default
// action ends the process on the spot, mid-save, with its temporary files left behind. Every
// program ignores it instead, first thing in main, so such a write fails with EFBIG and takes
// the ordinary failure path, which removes what it made.

namespace orvel {

void IgnoreFileSizeLimitSignal();

}  // namespace orvel
