// SPDX-License-Identifier: MIT
#include "platform/sway/sway_windows.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/sway/sway_messages.h"
#include "platform/sway/sway_socket.h"

namespace orvel::sway {
namespace {

// The descriptor closes however the exchange ends.
struct Socket {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ~Socket() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

std::vector<ForegroundWindow> ListWindows(std::string socketPath, std::chrono::milliseconds limit) {
    if (socketPath.empty()) {
        const std::optional<std::string> current = CurrentSwaySocket();
        if (!current) return {};
        socketPath = *current;
    }
    sockaddr_un address{};
    if (socketPath.size() >= sizeof address.sun_path) return {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    Socket s;
    if (s.fd < 0 || connect(s.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    const std::string request = EncodeMessage(kGetTree, "");
    if (send(s.fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
        return {};

    // One answer, read until it is whole or the time is up: a hung compositor must not hang
    // the window that asked.
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string buffer;
    Frame frame;
    for (;;) {
        switch (DecodeFrame(buffer, frame)) {
            case Decode::Complete:
                if (frame.type == kGetTree) return WindowsFromTree(frame.payload);
                continue;  // not the answer: read on
            case Decode::Invalid:
                return {};
            case Decode::NeedMore:
                break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd p{s.fd, POLLIN, 0};
        const int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return {};
        char chunk[65536];
        const ssize_t n = recv(s.fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        buffer.append(chunk, std::size_t(n));
    }
}

}  // namespace orvel::sway
