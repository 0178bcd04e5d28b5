// SPDX-License-Identifier: MIT
#include "featlink/sim_wire.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime_dir.h"

namespace orvel::simwire {

std::optional<std::filesystem::path> SocketPath() {
    auto dir = RuntimeDir();
    if (!dir) return std::nullopt;
    return *dir / kSocketName;
}

bool PeerIsSameUser(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == getuid();
}

int Connect() {
    auto path = SocketPath();
    if (!path) {
        errno = EACCES;
        return -1;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string p = path->string();
    if (p.size() >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    if (!PeerIsSameUser(fd)) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

bool Send(int fd, std::span<const uint8_t> packet) {
    for (;;) {
        ssize_t n = send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
        if (n >= 0) return static_cast<std::size_t>(n) == packet.size();
        if (errno != EINTR) return false;
    }
}

std::optional<std::vector<uint8_t>> Receive(int fd) {
    std::vector<uint8_t> buffer(kMaxPacket + 1);
    for (;;) {
        ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_TRUNC);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || static_cast<std::size_t>(n) > kMaxPacket) return std::nullopt;
        buffer.resize(static_cast<std::size_t>(n));
        return buffer;
    }
}

void SetTimeouts(int fd, int milliseconds) {
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace orvel::simwire
