// SPDX-License-Identifier: MIT
#pragma once
// Window endpoints: how one program finds another's top-level window by title or class and
// posts (message, wParam, lParam) to it.
//
// An endpoint is a Unix datagram socket in the private runtime folder, named after the
// window's title; a window with a class as well gets a second name, a hard link to the same
// socket. Each name is owned through a lock file, taken before the old socket file is
// unlinked and the new one bound, so the name of an owner that died is taken over by the next
// one while a live owner's name is never stolen. A socket file left by a dead owner refuses
// connections and so counts as missing. Datagrams are fixed-size (endpoint_wire.h); the
// receiver checks the sender's user id from the kernel's credentials and drops datagrams of
// other users and malformed ones. On one machine datagrams are neither lost nor reordered, and
// a sender keeps what a full receiver cannot take yet, so one sender's messages arrive in the
// order posted.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/endpoint_wire.h"
#include "platform/named_mutex.h"

namespace orvel {

// A window found by name. It stays valid as long as that name's owner lives.
struct WindowHandle {
    std::filesystem::path socket;

    friend bool operator==(const WindowHandle&, const WindowHandle&) = default;
};

// Empty title or class means "any". With both, the one window that has both is found.
std::optional<WindowHandle> FindWindow(std::string_view title, std::string_view cls);
std::optional<WindowHandle> FindWindowByTitle(std::string_view title);
std::optional<WindowHandle> FindWindowByClass(std::string_view cls);

// Posts one message without waiting: when the receiver's queue is full, the message waits in
// this process's outbox for that receiver and goes out, in order, once the receiver reads
// again (endpoint_outbox.h). False, having sent nothing, when the target is missing or its
// outbox is at its limit.
bool PostMessageTo(const WindowHandle& target, uint32_t msg, uint64_t wParam, int64_t lParam);
bool PostMessageTo(std::string_view title, uint32_t msg, uint64_t wParam, int64_t lParam);
bool PostMessageToClass(std::string_view cls, uint32_t msg, uint64_t wParam, int64_t lParam);

enum class EndpointError {
    None,
    NoName,        // neither title nor class
    NoRuntimeDir,  // the private runtime folder is missing or unsafe
    PathTooLong,   // the runtime folder is too deep for a socket name
    NameInUse,     // a live endpoint owns the title or the class
    System,        // a socket call failed
    InTheWay,      // a file not ours stays at one of its names (PathInTheWay() tells which)
};

class Endpoint {
  public:
    // Owns the window's names until destroyed. `cls` may be empty; `title` may be empty when
    // `cls` is not.
    static std::unique_ptr<Endpoint> Create(std::string_view title, std::string_view cls = {},
                                            EndpointError* error = nullptr);
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    // Readable when messages wait; for an event loop (poll, QSocketNotifier).
    int fd() const { return fd_; }
    const std::string& title() const { return title_; }
    const std::string& windowClass() const { return class_; }
    WindowHandle handle() const { return {paths_.front()}; }

    // The next well-formed message from this user, without waiting; nullopt when none waits.
    // Datagrams that are refused are skipped (and said on the debug output).
    std::optional<EndpointMessage> ReceiveOne();
    // Every message waiting now, in the order posted.
    std::vector<EndpointMessage> Receive();

  private:
    Endpoint() = default;
    int fd_ = -1;
    std::string title_;
    std::string class_;
    std::vector<std::filesystem::path> paths_;  // names bound or linked, primary first
    std::vector<NamedLock> locks_;
};

const char* EndpointErrorText(EndpointError error);

}  // namespace orvel
