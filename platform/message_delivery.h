// SPDX-License-Identifier: MIT
#pragma once
// How a posted message may be treated while it waits for a slow receiver. Notices only say
// "something changed, look again": when too many of one kind wait, the older ones say nothing
// the newest does not, so they may be folded into it. Requests and their answers carry a
// step of a conversation (an apply and its end, a close) and are never folded or dropped.

#include <cstdint>

namespace orvel {

enum class Delivery {
    Every,      // each one is delivered
    Coalesced,  // under pressure, older waiting ones of the same number give way to the newest
};

// Message numbers not in the table are delivered every time.
Delivery DeliveryOf(uint32_t msg);

}  // namespace orvel
