// SPDX-License-Identifier: MIT
#pragma once
// What a sender keeps for receivers that do not read fast enough. A post first tries the
// receiver's socket without waiting; when its queue is full, the message waits here, in a
// bounded outbox per receiver, and one thread of the sending process hands it over as soon as
// the receiver reads again (it sleeps in poll on the sockets' writability, never spins). So
// posting never holds the caller, and a stopped receiver loses nothing: it gets every message,
// or, once its outbox is full, the newest of each kind of notice (message_delivery.h).

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>

#include "platform/endpoint_wire.h"

namespace orvel {

// From this many waiting messages on, older notices of a kind are folded into the newest.
inline constexpr std::size_t kOutboxFoldFrom = 64;
// Beyond this many, nothing more is taken (requests are never folded, so this is their
// limit): the post fails and says so on the debug output.
inline constexpr std::size_t kOutboxLimit = 4096;

enum class OutboxPost {
    Sent,     // handed to the receiver's socket now
    Queued,   // waits in the outbox, behind earlier ones
    Missing,  // no live receiver at that name
    Refused,  // the outbox is at its limit
};

// Adds `m` behind the messages waiting for one receiver, folding a notice when there are
// kOutboxFoldFrom or more. False, leaving `waiting` as it was, when `m` cannot be taken.
bool QueueInOutbox(std::deque<EndpointMessage>& waiting, const EndpointMessage& m);

// Posts `m` to the socket at `socket`, in order behind whatever this process still holds for
// it. Safe from any thread; waits for nothing.
OutboxPost PostThroughOutbox(const std::filesystem::path& socket, const EndpointMessage& m);

// Waits until every outbox of this process is empty, or `limit` passes; true when empty.
// Programs that post and then end call it; exit() also waits up to kOutboxExitWait.
bool FlushOutboxes(std::chrono::milliseconds limit);
inline constexpr std::chrono::milliseconds kOutboxExitWait{500};

// A datagram socket connected to the endpoint at `path`, or -1 when no live one is bound there.
int ConnectToSocket(const std::filesystem::path& path);

// Messages this process holds for `socket` now (for tests and the debug output).
std::size_t OutboxSize(const std::filesystem::path& socket);

}  // namespace orvel
