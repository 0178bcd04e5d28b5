// SPDX-License-Identifier: MIT
#pragma once
// The program's clock: real sleeps.

#include "agent/clock.h"

namespace orvel {

class RealClock final : public Clock {
  public:
    void SleepMs(int ms) override;
    int64_t NowMs() override;
};

}  // namespace orvel
