// SPDX-License-Identifier: MIT
#include "platform/file_size_signal.h"

#include <signal.h>

namespace orvel {

void IgnoreFileSizeLimitSignal() {
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace orvel
