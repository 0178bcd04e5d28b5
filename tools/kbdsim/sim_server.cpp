// SPDX-License-Identifier: MIT
#include "tools/kbdsim/sim_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "featlink/sim_wire.h"
#include "platform/named_mutex.h"
#include "platform/runtime_dir.h"
#include "tools/kbdsim/sim_keyboard.h"

namespace orvel::kbdsim {

namespace {

constexpr const char* kLockName = "kbdsim.lock";
// A client that stops reading must not stall the keyboard for the others.
constexpr int kClientSendTimeoutMs = 2000;

struct Client {
    int fd = -1;
    bool watching = false;
};

std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

struct SimServer::Impl {
    std::filesystem::path socketPath;
    NamedLock lock;  // one simulated keyboard per runtime folder
    int listenFd = -1;
    int signalFd = -1;
    int logFd = -1;
    sigset_t oldMask{};
    std::vector<Client> clients;
    SimKeyboard keyboard{[this](const std::string& line) { Log(line); },
                         {[this](uint16_t c, uint16_t v) { NotifyEvent(c, v); },
                          [this](bool p) { NotifyPresence(p); }}};

    ~Impl() {
        for (auto& c : clients) close(c.fd);
        if (listenFd >= 0) {
            unlink(socketPath.c_str());
            close(listenFd);
        }
        if (signalFd >= 0) {
            close(signalFd);
            sigprocmask(SIG_SETMASK, &oldMask, nullptr);
        }
        if (logFd >= 0) close(logFd);
    }

    void Log(const std::string& line) {
        if (logFd < 0) return;
        // One write per line on an O_APPEND descriptor: the line is in the file at once and
        // whole, whoever else appends.
        std::string text = line + "\n";
        (void)!write(logFd, text.data(), text.size());
    }

    void Broadcast(std::span<const uint8_t> packet) {
        for (auto& c : clients)
            if (c.watching) simwire::Send(c.fd, packet);
    }
    void NotifyEvent(uint16_t code, uint16_t value) {
        const uint8_t p[] = {simwire::kEvent, uint8_t(code), uint8_t(code >> 8), uint8_t(value),
                             uint8_t(value >> 8)};
        Broadcast(p);
    }
    void NotifyPresence(bool present) {
        const uint8_t p[] = {simwire::kPresence, uint8_t(present ? 1 : 0)};
        Broadcast(p);
    }

    bool Listen(std::string& error);
    void Accept();
    // False when the client is done (or misbehaved) and is to be dropped; sets `quit`.
    bool Serve(Client& client, bool& quit);
};

bool SimServer::Impl::Listen(std::string& error) {
    auto dir = RuntimeDir(&error);
    if (!dir) return false;
    socketPath = *dir / simwire::kSocketName;
    const auto lockPath = *dir / kLockName;
    // Taken as every named lock is: never through a symbolic link, and whatever else sits at
    // the name is replaced rather than mistaken for a running keyboard.
    LockAttempt got = NamedLock::TryAcquire(lockPath, lock);
    if (got == LockAttempt::HeldElsewhere) {
        error = "a simulated keyboard is already running here (" + socketPath.string() + ")";
        return false;
    }
    if (got == LockAttempt::InTheWay) {
        error = PathInTheWay().string() + " is in the way";
        return false;
    }
    if (got != LockAttempt::Acquired) {
        error = Errno(lockPath.c_str());
        return false;
    }
    // Bind under a temporary name and move it into place once listening, so that whoever
    // sees the socket's name can connect at once.
    const auto tempPath = *dir / (std::string(simwire::kSocketName) + ".new");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (tempPath.string().size() >= sizeof addr.sun_path) {
        error = "the runtime folder's path is too long: " + tempPath.string() + " is " +
                std::to_string(tempPath.native().size()) + " bytes, a socket path holds at most " +
                std::to_string(kSocketPathLimit);
        return false;
    }
    std::strcpy(addr.sun_path, tempPath.c_str());
    auto fail = [&](std::string why) {
        error = std::move(why);
        unlink(tempPath.c_str());
        if (listenFd >= 0) close(listenFd);
        listenFd = -1;
        return false;
    };
    auto inTheWay = [] { return PathInTheWay().string() + " is in the way"; };
    // With the lock held, whatever is at either name is a dead keyboard's socket or not ours:
    // both go. Something that keeps appearing there is cleared a few times, then named.
    listenFd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0) return fail(Errno("cannot listen"));
    bool bound = false;
    for (int round = 0; !bound && round < kForeignNameRounds; ++round) {
        if (!ClearForeignName(tempPath, S_IFSOCK)) return fail(inTheWay());
        unlink(tempPath.c_str());
        bound = bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (!bound && errno != EADDRINUSE) return fail(Errno("cannot listen"));
    }
    if (!bound) {
        NotePathInTheWay(tempPath);
        return fail(inTheWay());
    }
    if (chmod(tempPath.c_str(), 0600) != 0 || listen(listenFd, 16) != 0)
        return fail(Errno("cannot listen"));
    bool placed = false;
    for (int round = 0; !placed && round < kForeignNameRounds; ++round) {
        if (!ClearForeignName(socketPath, S_IFSOCK)) return fail(inTheWay());
        placed = rename(tempPath.c_str(), socketPath.c_str()) == 0;
        if (!placed && errno != EISDIR && errno != ENOTEMPTY && errno != EEXIST)
            return fail(Errno("cannot listen"));
    }
    if (!placed) {
        NotePathInTheWay(socketPath);
        return fail(inTheWay());
    }
    return true;
}

void SimServer::Impl::Accept() {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    if (!simwire::PeerIsSameUser(fd)) {
        close(fd);
        return;
    }
    simwire::SetTimeouts(fd, kClientSendTimeoutMs);
    clients.push_back({fd, false});
}

bool SimServer::Impl::Serve(Client& client, bool& quit) {
    auto packet = simwire::Receive(client.fd);
    if (!packet || packet->empty()) return false;
    const uint8_t kind = (*packet)[0];
    const std::span<const uint8_t> body(packet->data() + 1, packet->size() - 1);
    std::vector<uint8_t> reply{kind};
    switch (kind) {
        case simwire::kOpen:
            reply.push_back(keyboard.plugged() ? 1 : 0);
            break;
        case simwire::kSet:
            reply.push_back(keyboard.Set(body) ? 1 : 0);
            break;
        case simwire::kGet:
            if (auto answer = keyboard.Get(body)) {
                reply.push_back(1);
                reply.insert(reply.end(), answer->begin(), answer->end());
            } else {
                reply.push_back(0);
            }
            break;
        case simwire::kWatch:
            client.watching = true;
            reply = {simwire::kPresence, uint8_t(keyboard.plugged() ? 1 : 0)};
            break;
        case simwire::kControl: {
            std::vector<std::string> args;
            std::string current;
            for (uint8_t c : body) {
                if (c == 0) {
                    args.push_back(current);
                    current.clear();
                } else {
                    current += char(c);
                }
            }
            if (!current.empty() || body.empty()) args.push_back(current);
            auto result = keyboard.Control(args);
            quit = result.quit;
            // A long answer (the state of a keyboard full of macros) goes out in pieces
            // ahead of the packet that ends it.
            std::string_view text = result.text;
            const std::size_t piece = simwire::kMaxPacket - 2;
            while (text.size() > piece) {
                std::vector<uint8_t> part{simwire::kControlText};
                part.insert(part.end(), text.begin(), text.begin() + long(piece));
                if (!simwire::Send(client.fd, part)) return false;
                text.remove_prefix(piece);
            }
            reply.push_back(uint8_t(result.status));
            reply.insert(reply.end(), text.begin(), text.end());
            break;
        }
        default:
            return false;
    }
    return simwire::Send(client.fd, reply);
}

std::unique_ptr<SimServer> SimServer::Start(const std::filesystem::path& logFile,
                                            std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (!logFile.empty()) {
        impl->logFd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (impl->logFd < 0) {
            error = Errno(logFile.c_str());
            return nullptr;
        }
    }
    if (!impl->Listen(error)) return nullptr;
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    sigprocmask(SIG_BLOCK, &mask, &impl->oldMask);
    impl->signalFd = signalfd(-1, &mask, SFD_CLOEXEC);
    return std::unique_ptr<SimServer>(new SimServer(std::move(impl)));
}

SimServer::SimServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SimServer::~SimServer() = default;

const std::filesystem::path& SimServer::socketPath() const {
    return impl_->socketPath;
}

void SimServer::Run() {
    auto& s = *impl_;
    for (bool quit = false; !quit;) {
        std::vector<pollfd> fds{{s.listenFd, POLLIN, 0}, {s.signalFd, POLLIN, 0}};
        for (const auto& c : s.clients) fds.push_back({c.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        // Clients are served in the order they connected; each packet gets its answer. Those
        // that are done are closed only afterwards, as a notice may still go to every watcher.
        std::vector<std::size_t> done;
        for (std::size_t i = 0; i < s.clients.size() && !quit; ++i) {
            if (fds[i + 2].revents && !s.Serve(s.clients[i], quit)) done.push_back(i);
        }
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            close(s.clients[*it].fd);
            s.clients.erase(s.clients.begin() + long(*it));
        }
        if (fds[0].revents) s.Accept();
    }
}

}  // namespace orvel::kbdsim
