// SPDX-License-Identifier: MIT
// Any datagrams, with any descriptors and credentials along, at a window's endpoint: exactly
// the well-formed 24-byte ones come out, in order, and no descriptor sent along stays open.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/endpoint.h"
#include "tests/fuzz/fuzz_scratch.h"

using namespace orvel;

namespace {

int OpenDescriptors() {
    int count = 0;
    DIR* d = opendir("/proc/self/fd");
    while (dirent* e = readdir(d)) count += e->d_name[0] != '.';
    closedir(d);
    return count;
}

Endpoint& Receiver() {
    static std::unique_ptr<Endpoint> ep = [] {
        setenv("XDG_RUNTIME_DIR", fuzz::ScratchFolder("endpoint").c_str(), 1);
        auto e = Endpoint::Create("Fuzz");
        if (!e) __builtin_trap();
        return e;
    }();
    return *ep;
}

// One datagram: a flags byte (descriptors to pass, credentials), a length byte, the payload.
bool SendOne(int s, const sockaddr_un& to, const uint8_t*& data, size_t& size) {
    if (size < 2) return false;
    const uint8_t flags = data[0];
    const size_t length = std::min<size_t>(data[1], size - 2);
    std::vector<uint8_t> payload(data + 2, data + 2 + length);
    data += 2 + length;
    size -= 2 + length;

    const int fdCount = flags & 7;
    std::vector<int> fds;
    for (int i = 0; i < fdCount; ++i) fds.push_back(open("/dev/null", O_RDONLY | O_CLOEXEC));
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(8 * sizeof(int))] = {};
    msghdr mh{};
    iovec iov{payload.data(), payload.size()};
    mh.msg_name = const_cast<sockaddr_un*>(&to);
    mh.msg_namelen = sizeof to;
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    size_t used = 0;
    mh.msg_control = control;
    mh.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&mh);
    if (fdCount) {
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(fdCount * sizeof(int));
        std::memcpy(CMSG_DATA(c), fds.data(), fdCount * sizeof(int));
        used += CMSG_SPACE(fdCount * sizeof(int));
        c = CMSG_NXTHDR(&mh, c);
    }
    if (flags & 8) {
        ucred cred{getpid(), getuid(), getgid()};
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_CREDENTIALS;
        c->cmsg_len = CMSG_LEN(sizeof cred);
        std::memcpy(CMSG_DATA(c), &cred, sizeof cred);
        used += CMSG_SPACE(sizeof cred);
    }
    mh.msg_controllen = used;
    if (!used) mh.msg_control = nullptr;
    bool sent = sendmsg(s, &mh, MSG_DONTWAIT) == ssize_t(payload.size());
    for (int fd : fds) close(fd);
    return sent;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Endpoint& ep = Receiver();
    const int before = OpenDescriptors();
    int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    std::strcpy(to.sun_path, ep.handle().socket.c_str());

    std::vector<EndpointMessage> expected;
    for (int i = 0; i < 8 && size >= 2; ++i) {
        const uint8_t* payload = data + 2;
        const size_t length = std::min<size_t>(data[1], size - 2);
        std::vector<std::byte> bytes(reinterpret_cast<const std::byte*>(payload),
                                     reinterpret_cast<const std::byte*>(payload) + length);
        if (!SendOne(s, to, data, size)) break;
        if (auto m = DecodeEndpointMessage(bytes)) expected.push_back(*m);
    }
    close(s);
    if (ep.Receive() != expected) __builtin_trap();
    if (OpenDescriptors() != before) __builtin_trap();
    return 0;
}
