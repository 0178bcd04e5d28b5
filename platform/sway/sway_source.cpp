// SPDX-License-Identifier: MIT
#include "platform/sway/sway_source.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/sway/sway_socket.h"

namespace orvel {
namespace {

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

std::unique_ptr<SwayForegroundSource> SwayForegroundSource::Connect(std::string socketPath) {
    if (socketPath.empty()) {
        const std::optional<std::string> current = CurrentSwaySocket();
        if (!current) return nullptr;
        socketPath = *current;
    }
    sockaddr_un address{};
    if (socketPath.size() >= sizeof address.sun_path) return nullptr;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // Subscribing first: events that overtake the tree are older than it and are replaced
    // by it, since sway answers in order.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !WriteAll(fd, sway::EncodeMessage(sway::kSubscribe, R"(["window"])")) ||
        !WriteAll(fd, sway::EncodeMessage(sway::kGetTree, ""))) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<SwayForegroundSource>(new SwayForegroundSource(fd));
}

SwayForegroundSource::~SwayForegroundSource() {
    Close();
}

void SwayForegroundSource::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

std::optional<ForegroundWindow> SwayForegroundSource::Current() {
    // Normally the event loop has read everything already; this costs one empty read then.
    ReadMessages();
    if (!haveTree_) return std::nullopt;
    return focus_.window;
}

void SwayForegroundSource::OnReadable() {
    if (ReadMessages()) NotifyChanged();
}

bool SwayForegroundSource::ReadMessages() {
    if (fd_ < 0) return false;
    char chunk[16384];
    for (;;) {
        const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            input_.append(chunk, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Close();  // sway ended (or the socket failed): another source may take over
        break;
    }
    bool changed = false;
    sway::Frame frame;
    for (;;) {
        const sway::Decode result = sway::DecodeFrame(input_, frame);
        if (result == sway::Decode::NeedMore) break;
        if (result == sway::Decode::Invalid) {
            Close();
            input_.clear();
            break;
        }
        const std::optional<ForegroundWindow> before = focus_.window;
        if (frame.type == sway::kGetTree) {
            if (auto focus = sway::FocusFromTree(frame.payload)) {
                focus_ = *focus;
                haveTree_ = true;
            }
        } else if (frame.type == sway::kWindowEvent) {
            sway::ApplyWindowEvent(frame.payload, focus_);
        }
        const auto pidOf = [](const std::optional<ForegroundWindow>& w) { return w ? w->pid : -1; };
        const auto appOf = [](const std::optional<ForegroundWindow>& w) {
            return w ? w->appId : std::string();
        };
        changed |= pidOf(before) != pidOf(focus_.window) || appOf(before) != appOf(focus_.window);
    }
    return changed;
}

}  // namespace orvel
