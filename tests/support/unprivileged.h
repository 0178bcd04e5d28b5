// SPDX-License-Identifier: MIT
#pragma once
// A file of mode 000 is unreadable only to a user who is not root, and tests often run as
// root: the part of a test that must meet such a file runs in a forked child as an ordinary
// user (this one, or uid 65534 when this one is root, after `dir` is handed to it).

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace orvel::testing {

inline constexpr uid_t kUnprivilegedId = 65534;

// Body's exit status (0..255), or -1 when the child could not run it.
inline int RunUnprivileged(const std::filesystem::path& dir, const std::function<int()>& body) {
    const bool root = geteuid() == 0;
    if (root) {
        for (auto& e : std::filesystem::recursive_directory_iterator(dir))
            (void)!lchown(e.path().c_str(), kUnprivilegedId, kUnprivilegedId);
        (void)!chown(dir.c_str(), kUnprivilegedId, kUnprivilegedId);
    }
    pid_t pid = fork();
    if (pid == 0) {
        if (root && (setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
                     setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0))
            _exit(255);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

// Runs `body` in a forked child and says whether it ended within `seconds` (it is killed if
// not): what would wait for ever on a fifo must not take the test run with it.
inline bool EndsWithin(int seconds, const std::function<int()>& body, int* status = nullptr) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    for (int i = 0; i < seconds * 100; ++i) {
        int s = 0;
        if (waitpid(pid, &s, WNOHANG) == pid) {
            if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
            return true;
        }
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

}  // namespace orvel::testing
