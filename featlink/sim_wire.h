// SPDX-License-Identifier: MIT
#pragma once
// What featlink's simulator backend and kbdsim say to each other over one SOCK_SEQPACKET
// Unix socket in the private runtime folder. Every message is one packet whose first byte is
// its kind; integers are little-endian.
//
//   client -> kbdsim                         kbdsim -> client
//   'O'                  open the device     'O' present(1)
//   'S' report...        SetFeature          'S' accepted(1)
//   'G' report...        GetFeature          'G' ok(1) report...   (same length as asked)
//   'W'                  watch               'P' present(1), then any number of
//                                            'E' code(2) value(2) and 'P' present(1)
//   'C' arg NUL arg ...  control command     any number of 'T' text..., then
//                                            'C' exit status(1) text...
//                                            (the answer's text is the pieces joined)
//
// Both ends check that the other runs as the same user.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvel::simwire {

inline constexpr uint8_t kOpen = 'O';
inline constexpr uint8_t kSet = 'S';
inline constexpr uint8_t kGet = 'G';
inline constexpr uint8_t kWatch = 'W';
inline constexpr uint8_t kControl = 'C';
inline constexpr uint8_t kControlText = 'T';
inline constexpr uint8_t kEvent = 'E';
inline constexpr uint8_t kPresence = 'P';

// Largest packet either side sends or accepts.
inline constexpr std::size_t kMaxPacket = 8192;

inline constexpr const char* kSocketName = "kbdsim.socket";

// The simulator's socket in the runtime folder; nullopt when the folder is unusable.
std::optional<std::filesystem::path> SocketPath();

// True when the peer of a connected Unix socket runs as our user.
bool PeerIsSameUser(int fd);

// A connected socket to the running simulator, or -1 (errno says why: ENOENT or
// ECONNREFUSED when none runs, EACCES when the peer is another user).
int Connect();

// One packet each way. Send never raises SIGPIPE. Receive gives nullopt on end, error or
// timeout, and drops nothing silently: a packet larger than kMaxPacket is an error.
bool Send(int fd, std::span<const uint8_t> packet);
std::optional<std::vector<uint8_t>> Receive(int fd);

// Bounds how long a blocked call on fd may wait (SO_RCVTIMEO / SO_SNDTIMEO).
void SetTimeouts(int fd, int milliseconds);

}  // namespace orvel::simwire
