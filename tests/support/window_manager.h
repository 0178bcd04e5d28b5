// SPDX-License-Identifier: MIT
#pragma once
// A window manager for one test's private X server: openbox, which reparents every window it
// manages into a frame of its own, as the common desktops do. The test ends only the process
// it started.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orvel::testing {

class OpenboxSession {
  public:
    explicit OpenboxSession(const std::string& display) : display_(display) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
        }
        env.push_back("DISPLAY=" + display);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        char prog[] = "openbox";
        char* argv[] = {prog, nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, prog, &files, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
        if (pid_ > 0) managing_ = WaitUntilManaging();
    }
    ~OpenboxSession() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    OpenboxSession(const OpenboxSession&) = delete;
    OpenboxSession& operator=(const OpenboxSession&) = delete;

    // True once the manager has announced itself on the root window.
    bool managing() const { return managing_; }

  private:
    // A manager that took the screen names its check window in _NET_SUPPORTING_WM_CHECK. Under
    // the whole suite's load that can take many seconds: up to 30 are waited for.
    bool WaitUntilManaging() {
        const std::string probe =
            "xprop -display " + display_ +
            " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'";
        for (int i = 0; i < 600; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {  // it gave up
                pid_ = -1;
                return false;
            }
            if (std::system(probe.c_str()) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::string display_;
    pid_t pid_ = -1;
    bool managing_ = false;
};

}  // namespace orvel::testing
