#pragma once
// Every pause of the agent goes through this, so that the protocol runs in virtual time in
// tests and in real time in the program.

namespace orvel {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual void SleepMs(int ms) = 0;
};

}  // namespace orvel
