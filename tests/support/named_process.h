// SPDX-License-Identifier: MIT
#pragma once
// A process whose executable file is named as a game's would be: a copy of sleep under that
// name in `folder`, idling for `seconds`, killed when the object goes.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

extern char** environ;

namespace orvel::testing {

class NamedProcess {
  public:
    NamedProcess(const std::filesystem::path& folder, const std::string& name, int seconds = 120) {
        const std::filesystem::path exe = folder / name;
        std::filesystem::copy_file("/bin/sleep", exe);
        const std::string path = exe.string();
        const std::string duration = std::to_string(seconds);
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(duration.c_str()),
                        nullptr};
        if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~NamedProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    NamedProcess(const NamedProcess&) = delete;
    NamedProcess& operator=(const NamedProcess&) = delete;
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

}  // namespace orvel::testing
