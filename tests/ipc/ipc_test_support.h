// SPDX-License-Identifier: MIT
#pragma once
// Helpers for tests that need a private runtime folder and a second, real process.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace orvel::testing {

// A world of its own for named objects: a fresh XDG_RUNTIME_DIR for the test's life.
class ScopedRuntimeDir {
  public:
    ScopedRuntimeDir() {
        char tmpl[] = "/tmp/orvel-ipc-XXXXXX";
        base_ = mkdtemp(tmpl);
        setenv("XDG_RUNTIME_DIR", base_.c_str(), 1);
    }
    ~ScopedRuntimeDir() {
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    std::filesystem::path folder() const { return base_ / "orvel"; }

  private:
    std::filesystem::path base_;
};

// A forked child running `body`; the child says it is ready with `ready()` and its exit
// status is body's result. The parent waits for readiness, kills or reaps it.
class ChildProcess {
  public:
    explicit ChildProcess(std::function<int(const std::function<void()>& ready)> body) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int out = fds[1];
            auto ready = [out] {
                char c = 1;
                (void)!write(out, &c, 1);
            };
            _exit(body(ready));
        }
        close(fds[1]);
        readFd_ = fds[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (readFd_ >= 0) close(readFd_);
    }

    // True once the child called ready(); false if it ended first. The poll limit only keeps
    // a broken test from hanging.
    bool WaitReady() {
        pollfd p{readFd_, POLLIN, 0};
        if (poll(&p, 1, 20000) != 1) return false;
        char c;
        return read(readFd_, &c, 1) == 1;
    }
    void Kill() {
        kill(pid_, SIGKILL);
        Wait();
    }
    // Exit status, or -1 when the child did not exit normally.
    int Wait() {
        if (reaped_) return status_;
        int st = 0;
        while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return status_;
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    bool reaped_ = false;
    int status_ = -1;
};

// Waits until `fd` is readable; the limit only keeps a broken test from hanging.
inline bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 20000) == 1;
}

}  // namespace orvel::testing
