#include "agent/shell/real_clock.h"

#include <chrono>
#include <thread>

namespace orvel {

void RealClock::SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace orvel
