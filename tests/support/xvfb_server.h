// SPDX-License-Identifier: MIT
#pragma once
// A private X server for one test: Xvfb picks a free display number itself (-displayfd), and
// the test ends only the server it started. -noreset keeps settings such as the keymap when
// the last client leaves (setxkbmap is often the only one).
//
// Servers started at the same moment by tests running in parallel can trip over each other's
// display numbers: one may end at once, or name a display it then fails to serve. So a server
// counts as started only once its socket takes a connection, and is otherwise started again.

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace orvel::testing {

class XvfbServer {
public:
    explicit XvfbServer(const char* screen = "1280x800x24") {
        log_ = "/tmp/orvel-xvfb-" + std::to_string(getpid()) + "-" +
               std::to_string(reinterpret_cast<uintptr_t>(this) & 0xFFFFFF) + ".log";
        for (int attempt = 0; attempt < 8 && display_.empty() && !missing_; ++attempt) {
            Start(screen);
        }
    }
    ~XvfbServer() {
        Stop();
        unlink(log_.c_str());
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Empty when the server could not start.
    const std::string& display() const { return display_; }
    bool running() const { return !display_.empty(); }
    // What the server said on its standard error, for failure messages.
    std::string Log() const {
        std::string text;
        if (FILE* f = std::fopen(log_.c_str(), "r")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
            std::fclose(f);
        }
        return text;
    }

private:
    void Start(const char* screen) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 3);  // dup2 clears close-on-exec on the copy
            const int devnull = open("/dev/null", O_WRONLY);
            const int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(devnull, 1);
            dup2(log >= 0 ? log : devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty() && Serves(number)) {
            display_ = ":" + number;
            return;
        }
        int status = 0;
        kill(pid_, SIGTERM);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        missing_ = WIFEXITED(status) && WEXITSTATUS(status) == 127;
    }

    static bool Serves(const std::string& number) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "/tmp/.X11-unix/X%s", number.c_str());
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        return ok;
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    bool missing_ = false;
    std::string display_;
    std::string log_;
};

}  // namespace orvel::testing
