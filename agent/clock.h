// SPDX-License-Identifier: MIT
#pragma once
// Every pause of the agent goes through this, so that the protocol runs in virtual time in
// tests and in real time in the program.

#include <cstdint>

namespace orvel {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual void SleepMs(int ms) = 0;
    // A steady count of milliseconds (its zero is arbitrary), for limits on how often
    // something may happen.
    virtual int64_t NowMs() = 0;
};

}  // namespace orvel
