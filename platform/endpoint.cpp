// SPDX-License-Identifier: MIT
#include "platform/endpoint.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/debug_output.h"
#include "platform/endpoint_outbox.h"
#include "platform/runtime_dir.h"

namespace orvel {
namespace fs = std::filesystem;
namespace {

constexpr const char* kTitleKind = "win-title";
constexpr const char* kClassKind = "win-class";
// Longest file name we let a readable name grow to; longer names are hashed (see NamePath).
constexpr std::size_t kReadableNameLimit = 160;
static_assert(sizeof(sockaddr_un{}.sun_path) - 1 == kSocketPathLimit);

uint64_t Fnv1a64(std::string_view s) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The socket file of a name. Socket addresses hold at most 107 bytes of path, so a name that
// would not fit becomes a hash; '#' cannot occur in a readable name, so the two forms never
// meet. Every program computes the same file for the same name.
std::optional<fs::path> NamePath(const fs::path& dir, std::string_view kind,
                                 std::string_view name) {
    std::string file = RuntimeObjectFileName(kind, name);
    fs::path path = dir / file;
    if (file.size() > kReadableNameLimit ||
        path.native().size() >= sizeof(sockaddr_un{}.sun_path)) {
        char hashed[32];
        std::snprintf(hashed, sizeof hashed, ".#%016llx", (unsigned long long)Fnv1a64(name));
        path = dir / (std::string(kind) + hashed);
        if (path.native().size() >= sizeof(sockaddr_un{}.sun_path)) return std::nullopt;
    }
    return path;
}

fs::path LockPathFor(const fs::path& socketPath) {
    return socketPath.parent_path() / ("lock-" + socketPath.filename().native());
}

socklen_t MakeAddress(const fs::path& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.native().size());  // checked by NamePath
    return socklen_t(offsetof(sockaddr_un, sun_path) + path.native().size() + 1);
}

bool Answers(const fs::path& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    int s = ConnectToSocket(path);
    if (s < 0) return false;
    close(s);
    return true;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {
    }, sb{};
    return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Records why an endpoint was refused; gives the null result to return.
std::nullptr_t Refuse(EndpointError* out, EndpointError why) {
    if (out) *out = why;
    return nullptr;
}

}  // namespace

std::optional<WindowHandle> FindWindow(std::string_view title, std::string_view cls) {
    if (title.empty() && cls.empty()) return std::nullopt;
    auto dir = RuntimeDir();
    if (!dir) return std::nullopt;
    std::optional<fs::path> titlePath, classPath;
    if (!title.empty()) {
        titlePath = NamePath(*dir, kTitleKind, title);
        if (!titlePath || !Answers(*titlePath)) return std::nullopt;
    }
    if (!cls.empty()) {
        classPath = NamePath(*dir, kClassKind, cls);
        if (!classPath || !Answers(*classPath)) return std::nullopt;
    }
    // Both names given: they must be two names of one socket.
    if (titlePath && classPath && !SameFile(*titlePath, *classPath)) return std::nullopt;
    return WindowHandle{titlePath ? *titlePath : *classPath};
}

std::optional<WindowHandle> FindWindowByTitle(std::string_view title) {
    return FindWindow(title, {});
}

std::optional<WindowHandle> FindWindowByClass(std::string_view cls) {
    return FindWindow({}, cls);
}

bool PostMessageTo(const WindowHandle& target, uint32_t msg, uint64_t wParam, int64_t lParam) {
    OutboxPost r = PostThroughOutbox(target.socket, {msg, wParam, lParam});
    return r == OutboxPost::Sent || r == OutboxPost::Queued;
}

bool PostMessageTo(std::string_view title, uint32_t msg, uint64_t wParam, int64_t lParam) {
    auto target = FindWindowByTitle(title);
    return target && PostMessageTo(*target, msg, wParam, lParam);
}

bool PostMessageToClass(std::string_view cls, uint32_t msg, uint64_t wParam, int64_t lParam) {
    auto target = FindWindowByClass(cls);
    return target && PostMessageTo(*target, msg, wParam, lParam);
}

std::unique_ptr<Endpoint> Endpoint::Create(std::string_view title, std::string_view cls,
                                           EndpointError* error) {
    if (error) *error = EndpointError::None;
    if (title.empty() && cls.empty()) return Refuse(error, EndpointError::NoName);
    std::string problem;
    auto dir = RuntimeDir(&problem);
    if (!dir) {
        DebugPrintf("endpoint: %s\n", problem.c_str());
        return Refuse(error, EndpointError::NoRuntimeDir);
    }

    std::unique_ptr<Endpoint> ep(new Endpoint);
    ep->title_ = title;
    ep->class_ = cls;
    std::vector<fs::path> names;
    for (auto [kind, name] : {std::pair{kTitleKind, title}, std::pair{kClassKind, cls}}) {
        if (name.empty()) continue;
        auto path = NamePath(*dir, kind, name);
        if (!path) {
            DebugPrintf("endpoint: %s is %zu bytes long, too long for a socket path\n",
                        dir->c_str(), dir->native().size());
            return Refuse(error, EndpointError::PathTooLong);
        }
        names.push_back(*path);
    }
    // All names are locked before any file is touched, so a refused endpoint changes nothing.
    for (const auto& path : names) {
        NamedLock lock;
        LockAttempt got = NamedLock::TryAcquire(LockPathFor(path), lock);
        if (got == LockAttempt::HeldElsewhere) return Refuse(error, EndpointError::NameInUse);
        if (got == LockAttempt::InTheWay) return Refuse(error, EndpointError::InTheWay);
        if (got != LockAttempt::Acquired) return Refuse(error, EndpointError::System);
        ep->locks_.push_back(std::move(lock));
    }

    ep->fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int on = 1;
    if (ep->fd_ < 0 || setsockopt(ep->fd_, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0)
        return Refuse(error, EndpointError::System);
    // With the name's lock held, whatever socket file is there belongs to a dead owner, and
    // whatever else is there was not made by an owner at all. Something that keeps appearing
    // at the name is cleared again, a few times, before the name is given up as in the way.
    sockaddr_un addr;
    socklen_t len = MakeAddress(names[0], addr);
    EndpointError failure = EndpointError::System;
    bool bound = false;
    for (int round = 0; !bound && round < kForeignNameRounds; ++round) {
        if (!ClearForeignName(names[0], S_IFSOCK)) return Refuse(error, EndpointError::InTheWay);
        unlink(names[0].c_str());
        bound = bind(ep->fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0;
        if (!bound && errno != EADDRINUSE) return Refuse(error, EndpointError::System);
        failure = EndpointError::InTheWay;
    }
    if (!bound) {
        NotePathInTheWay(names[0]);
        return Refuse(error, failure);
    }
    ep->paths_.push_back(names[0]);
    chmod(names[0].c_str(), 0600);
    if (names.size() > 1) {
        // The class is a second name of the same socket. A hard link, not a symbolic one: when
        // this owner dies and the title passes to a new socket, the old class name keeps
        // pointing at the dead socket and so counts as missing, as it should.
        bool linked = false;
        for (int round = 0; !linked && round < kForeignNameRounds; ++round) {
            if (!ClearForeignName(names[1], S_IFSOCK))
                return Refuse(error, EndpointError::InTheWay);
            unlink(names[1].c_str());
            linked = link(names[0].c_str(), names[1].c_str()) == 0;
            if (!linked && errno != EEXIST) return Refuse(error, EndpointError::System);
        }
        if (!linked) {
            NotePathInTheWay(names[1]);
            return Refuse(error, EndpointError::InTheWay);
        }
        ep->paths_.push_back(names[1]);
    }
    return ep;
}

Endpoint::~Endpoint() {
    // Names go while their locks are still held, so no new owner's file is removed.
    for (const auto& path : paths_) unlink(path.c_str());
    if (fd_ >= 0) close(fd_);
}

std::optional<EndpointMessage> Endpoint::ReceiveOne() {
    for (;;) {
        std::byte buf[kEndpointDatagramSize + 1];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(8 * sizeof(int))];
        iovec iov{buf, sizeof buf};
        msghdr mh{};
        mh.msg_iov = &iov;
        mh.msg_iovlen = 1;
        mh.msg_control = control;
        mh.msg_controllen = sizeof control;
        ssize_t n = recvmsg(fd_, &mh, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;  // EAGAIN: nothing waits
        }
        std::optional<uid_t> sender;
        for (cmsghdr* c = CMSG_FIRSTHDR(&mh); c; c = CMSG_NXTHDR(&mh, c)) {
            if (c->cmsg_level != SOL_SOCKET) continue;
            if (c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
                ucred cred;
                std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
                sender = cred.uid;
            } else if (c->cmsg_type == SCM_RIGHTS) {
                // Nobody has a reason to send us descriptors; do not keep them open.
                std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (std::size_t i = 0; i < count; ++i) {
                    int fd;
                    std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
                    close(fd);
                }
            }
        }
        if (!sender || *sender != getuid()) {
            DebugPrintf("endpoint %s: dropped a datagram from user %ld\n",
                        paths_[0].filename().c_str(), sender ? long(*sender) : -1L);
            continue;
        }
        auto m = DecodeEndpointMessage(
            std::span(buf, std::min<std::size_t>(std::size_t(n), sizeof buf)));
        if (!m || std::size_t(n) != kEndpointDatagramSize) {
            DebugPrintf("endpoint %s: dropped a malformed datagram of %zd bytes\n",
                        paths_[0].filename().c_str(), n);
            continue;
        }
        return m;
    }
}

std::vector<EndpointMessage> Endpoint::Receive() {
    std::vector<EndpointMessage> out;
    while (auto m = ReceiveOne()) out.push_back(*m);
    return out;
}

const char* EndpointErrorText(EndpointError error) {
    switch (error) {
        case EndpointError::None:
            return "no error";
        case EndpointError::NoName:
            return "a window needs a title or a class";
        case EndpointError::NoRuntimeDir:
            return "the private runtime folder is missing or unsafe";
        case EndpointError::PathTooLong:
            static_assert(kSocketPathLimit == 107, "the text below names the limit");
            return "the runtime folder's path is too long: a socket path holds at most 107 bytes";
        case EndpointError::NameInUse:
            return "another window owns that name";
        case EndpointError::System:
            return "the endpoint's socket could not be set up";
        case EndpointError::InTheWay:
            return "a file not made by us is in the way of its name";
    }
    return "unknown error";
}

}  // namespace orvel
