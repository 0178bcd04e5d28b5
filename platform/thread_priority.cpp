// SPDX-License-Identifier: MIT
#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace orvel {

void LowerThisThreadsPriority() {
    // On Linux a thread has a nice value of its own, set through its thread id.
    constexpr int kBehindTheWindow = 10;
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBehindTheWindow);
}

}  // namespace orvel
