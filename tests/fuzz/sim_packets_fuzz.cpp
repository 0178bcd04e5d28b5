// SPDX-License-Identifier: MIT
// Any packet from the simulated keyboard, as each of featlink's reads takes it: nothing is
// read past its end, a reply of the wrong kind or length is refused, and a refused read
// leaves the caller's report as it was.
#include <cstdint>
#include <cstring>
#include <vector>

#include "featlink/sim_replies.h"
#include "featlink/sim_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvel;
    using namespace orvel::featlink;
    // The packet arrives in a buffer of its own size, so that a read past it is caught.
    std::vector<uint8_t> packet(data, data + size);
    std::span<const uint8_t> p(packet);
    if (IsOpenAccepted(p) != (size == 2 && data[0] == 'O' && data[1] == 1)) __builtin_trap();
    if (IsSetAccepted(p) != (size == 2 && data[0] == 'S' && data[1] == 1)) __builtin_trap();

    for (std::size_t want : {std::size_t(0), std::size_t(3), size >= 2 ? size - 2 : 1}) {
        std::vector<uint8_t> report(want, 0xA5);
        const bool taken = TakeGetReply(p, report);
        const bool ok = size == want + 2 && data[0] == 'G' && data[1] == 1;
        if (taken != ok) __builtin_trap();
        for (std::size_t i = 0; i < want; ++i)
            if (report[i] != (ok ? data[2 + i] : 0xA5)) __builtin_trap();
    }
    auto notice = DecodeSimNotice(p);
    if (notice && notice->kind == SimNotice::Event &&
        (size != 5 || data[0] != 'E' || notice->code != (data[1] | data[2] << 8) ||
         notice->value != (data[3] | data[4] << 8)))
        __builtin_trap();
    if (notice && notice->kind == SimNotice::Presence &&
        (size != 2 || data[0] != 'P' || notice->present != (data[1] == 1)))
        __builtin_trap();
    if (!notice && ((size == 5 && data[0] == 'E') || (size == 2 && data[0] == 'P'))) __builtin_trap();
    return 0;
}
