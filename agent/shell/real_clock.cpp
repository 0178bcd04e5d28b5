// SPDX-License-Identifier: MIT
#include "agent/shell/real_clock.h"

#include <chrono>
#include <thread>

namespace orvel {

void RealClock::SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t RealClock::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace orvel
