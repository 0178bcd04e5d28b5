// SPDX-License-Identifier: MIT
#pragma once
// The keys of one capture that the user started by activating a field. It takes what is
// pressed from then on and ends when the last of those keys is released. The release of a
// key pressed before it started (the Space or Enter that activated the field) belongs to no
// combination and is dropped.

#include <cstdint>
#include <vector>

namespace orvel {

class HeldKeys {
  public:
    enum class Report { kTake, kDrop, kTakeAndEnd };

    // A capture report: virtual key and flags (bit 0 extended, bit 7 released).
    Report OnReport(uint64_t virtualKey, int64_t flags);
    void Reset() { held_.clear(); }
    bool Empty() const { return held_.empty(); }

  private:
    std::vector<uint64_t> held_;
};

}  // namespace orvel
