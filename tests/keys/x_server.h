// SPDX-License-Identifier: MIT
#pragma once
// Programs run against a private X server in the capture tests.

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/xvfb_server.h"

extern char** environ;

namespace orvel::testing {

// The program's path on PATH, or empty.
inline std::string FindOnPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

inline bool ProgramOnPath(const std::string& name) { return !FindOnPath(name).empty(); }

// Runs a program to its end; its exit status, or -1 when it could not start. The child is
// forked and only execs (everything it needs is made before the fork), and one that has not
// ended after 20 s is killed and started once more: on a loaded machine a child of this
// sanitized, threaded process has been seen stuck before it ran its program, which a spawn
// that suspends the parent until the exec would turn into a hang of the whole test.
inline int RunProgram(std::vector<std::string> args) {
    const std::string program = FindOnPath(args.at(0));
    if (program.empty()) return -1;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (int attempt = 0; attempt < 2; ++attempt) {
        pid_t pid = fork();
        if (pid < 0) return -1;
        if (pid == 0) {
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        for (int waited = 0; waited < 2000; ++waited) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            usleep(10000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return -1;
}

using XServer = XvfbServer;

}  // namespace orvel::testing
