// SPDX-License-Identifier: MIT
#include "platform/endpoint_outbox.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/debug_output.h"
#include "platform/message_delivery.h"

namespace orvel {
namespace fs = std::filesystem;
namespace {

enum class SendResult { Sent, Full, Gone };

SendResult SendNow(int fd, const EndpointMessage& m) {
    const auto datagram = EncodeEndpointMessage(m);
    for (;;) {
        ssize_t n = send(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n == ssize_t(datagram.size())) return SendResult::Sent;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return SendResult::Full;
        return SendResult::Gone;  // ECONNREFUSED: its owner ended
    }
}

// Makes room in a full outbox by folding one notice into a newer one of its kind: first the
// oldest of `incoming`'s own kind (the newcomer takes its place at the end), else the oldest
// of any kind that has a newer copy waiting. False when every waiting message must stay.
bool FoldOne(std::deque<EndpointMessage>& waiting, uint32_t incoming) {
    if (DeliveryOf(incoming) == Delivery::Coalesced) {
        for (auto it = waiting.begin(); it != waiting.end(); ++it)
            if (it->msg == incoming) {
                waiting.erase(it);
                return true;
            }
    }
    std::unordered_map<uint32_t, std::size_t> copies;
    for (const auto& m : waiting)
        if (DeliveryOf(m.msg) == Delivery::Coalesced) ++copies[m.msg];
    for (auto it = waiting.begin(); it != waiting.end(); ++it)
        if (copies.count(it->msg) && copies[it->msg] > 1) {
            waiting.erase(it);
            return true;
        }
    return false;
}

struct Outbox {
    int fd = -1;  // connected to the receiver the messages were meant for
    std::deque<EndpointMessage> waiting;
};

class Outboxes {
  public:
    // One set per process. A forked child starts with none: the sender thread and the
    // parent's waiting messages are the parent's.
    static Outboxes& Get() {
        static const bool registered = [] {
            pthread_atfork(nullptr, nullptr, [] { current_.store(nullptr); });
            return true;
        }();
        (void)registered;
        Outboxes* set = current_.load();
        if (set) return *set;
        auto* fresh = new Outboxes;  // lives until the process ends; the thread uses it
        if (current_.compare_exchange_strong(set, fresh)) return *fresh;
        delete fresh;
        return *set;
    }

    OutboxPost Post(const fs::path& socket, const EndpointMessage& m) {
        std::lock_guard lock(mu_);
        auto it = boxes_.find(socket.native());
        if (it != boxes_.end()) return Enqueue(socket, it->second, m);
        int fd = ConnectToSocket(socket);
        if (fd < 0) return OutboxPost::Missing;
        switch (SendNow(fd, m)) {
            case SendResult::Sent:
                close(fd);
                return OutboxPost::Sent;
            case SendResult::Gone:
                close(fd);
                return OutboxPost::Missing;
            case SendResult::Full:
                break;
        }
        Outbox& box = boxes_[socket.native()];
        box.fd = fd;
        box.waiting.push_back(m);
        StartSenderLocked();
        Wake();
        return OutboxPost::Queued;
    }

    bool Flush(std::chrono::milliseconds limit) {
        std::unique_lock lock(mu_);
        return emptied_.wait_for(lock, limit, [this] { return boxes_.empty(); });
    }

    std::size_t Size(const fs::path& socket) {
        std::lock_guard lock(mu_);
        auto it = boxes_.find(socket.native());
        return it == boxes_.end() ? 0 : it->second.waiting.size();
    }

  private:
    Outboxes() = default;

    OutboxPost Enqueue(const fs::path& socket, Outbox& box, const EndpointMessage& m) {
        if (QueueInOutbox(box.waiting, m)) return OutboxPost::Queued;
        DebugPrintf("endpoint: message %u to %s refused, %zu messages wait for it already\n",
                    m.msg, socket.filename().c_str(), box.waiting.size());
        return OutboxPost::Refused;
    }

    void StartSenderLocked() {
        if (wake_ >= 0) return;
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        std::thread([this] { Run(); }).detach();
        // A program that posts and ends gives its last messages a moment to go out.
        std::atexit([] {
            if (Outboxes* set = current_.load()) set->Flush(kOutboxExitWait);
        });
    }

    void Wake() {
        uint64_t one = 1;
        (void)!write(wake_, &one, sizeof one);
    }

    // The sender thread: sleeps until a receiver has room (or a new outbox appears), then
    // hands over what waits for it.
    void Run() {
        std::unique_lock lock(mu_);
        for (;;) {
            std::vector<pollfd> fds{{wake_, POLLIN, 0}};
            std::vector<std::string> names;
            for (const auto& [name, box] : boxes_) {
                fds.push_back({box.fd, POLLOUT, 0});
                names.push_back(name);
            }
            lock.unlock();
            while (poll(fds.data(), fds.size(), -1) < 0 && errno == EINTR) {
            }
            lock.lock();
            uint64_t count;
            if (fds[0].revents) (void)!read(wake_, &count, sizeof count);
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                auto it = boxes_.find(names[i - 1]);
                if (it != boxes_.end() && it->second.fd == fds[i].fd) SendWaiting(it);
            }
            if (boxes_.empty()) emptied_.notify_all();
        }
    }

    void SendWaiting(std::map<std::string, Outbox>::iterator it) {
        Outbox& box = it->second;
        while (!box.waiting.empty()) {
            SendResult r = SendNow(box.fd, box.waiting.front());
            if (r == SendResult::Full) return;
            if (r == SendResult::Gone) {
                DebugPrintf("endpoint: %zu messages to %s dropped, its window has ended\n",
                            box.waiting.size(), fs::path(it->first).filename().c_str());
                break;
            }
            box.waiting.pop_front();
        }
        close(box.fd);
        boxes_.erase(it);
    }

    static inline std::atomic<Outboxes*> current_{nullptr};
    std::mutex mu_;
    std::condition_variable emptied_;
    std::map<std::string, Outbox> boxes_;  // by socket path
    int wake_ = -1;
};

}  // namespace

bool QueueInOutbox(std::deque<EndpointMessage>& waiting, const EndpointMessage& m) {
    if (waiting.size() >= kOutboxFoldFrom && !FoldOne(waiting, m.msg) &&
        waiting.size() >= kOutboxLimit)
        return false;
    waiting.push_back(m);
    return true;
}

int ConnectToSocket(const fs::path& path) {
    if (path.native().size() >= sizeof(sockaddr_un{}.sun_path)) return -1;
    int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.native().size());
    socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + path.native().size() + 1);
    int rc;
    do {
        rc = connect(s, reinterpret_cast<sockaddr*>(&addr), len);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {  // ENOENT: never there; ECONNREFUSED: its owner is gone
        close(s);
        return -1;
    }
    return s;
}

OutboxPost PostThroughOutbox(const fs::path& socket, const EndpointMessage& m) {
    return Outboxes::Get().Post(socket, m);
}

bool FlushOutboxes(std::chrono::milliseconds limit) {
    return Outboxes::Get().Flush(limit);
}

std::size_t OutboxSize(const fs::path& socket) {
    return Outboxes::Get().Size(socket);
}

}  // namespace orvel
