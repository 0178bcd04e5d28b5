// SPDX-License-Identifier: MIT
#include "agent/shell/launcher.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <QSocketNotifier>

#include "agent/stale_copies.h"
#include "platform/debug_output.h"
#include "platform/on_screen_keyboard.h"
#include "platform/process_table.h"
#include "platform/spawn.h"

namespace orvel {
namespace {

// How long a program asked to close gets before it is stopped, and how long after that.
constexpr int kCloseGraceMs = 500;
constexpr int kTermGraceMs = 500;

int OpenPidFd(pid_t pid) {
    return int(syscall(SYS_pidfd_open, pid, 0));
}

// True when the process behind `pidFd` ended within `ms`.
bool EndsWithin(int pidFd, int ms) {
    pollfd p{pidFd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

// Reaps a child that has ended. Only a clean exit counts as completed: a crash, a kill or a
// failed start of its own (a missing display, say) is a death.
ProgramEnd ReapEnded(pid_t pid) {
    siginfo_t info{};
    while (waitid(P_PID, id_t(pid), &info, WEXITED) < 0 && errno == EINTR) {
    }
    return info.si_code == CLD_EXITED && info.si_status == 0 ? ProgramEnd::kCompleted
                                                             : ProgramEnd::kDied;
}

// Ends a process that is not our child: asked with SIGTERM, then stopped.
void EndProcess(pid_t pid) {
    const int fd = OpenPidFd(pid);
    if (fd < 0) return;  // gone already
    if (syscall(SYS_pidfd_send_signal, fd, SIGTERM, nullptr, 0) == 0 &&
        !EndsWithin(fd, kTermGraceMs)) {
        syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
        EndsWithin(fd, kTermGraceMs);
    }
    close(fd);
}

}  // namespace

ProcessLauncher::ProcessLauncher() = default;

ProcessLauncher::~ProcessLauncher() {
    while (!watched_.empty()) Forget(watched_.begin()->first);
}

bool ProcessLauncher::StartProgram(const std::filesystem::path& program) {
    pid_t pid = -1;
    if (!SpawnChild(program, {}, &pid)) {
        DebugPrintf("Tessel: could not start %s\n", program.c_str());
        return false;
    }
    Forget(program);
    int fd = OpenPidFd(pid);
    Watched& w = watched_[program];
    w.pid = pid;
    w.pidFd = fd;
    if (fd >= 0) {
        w.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(w.notifier.get(), &QSocketNotifier::activated, this, [this, program] {
            Watched& done = watched_[program];
            const ProgramEnd end = ReapEnded(done.pid);
            done.pid = -1;
            Forget(program);
            emit ended(program, end);
        });
    }
    return true;
}

void ProcessLauncher::EndProgram(const std::filesystem::path& program) {
    auto it = watched_.find(program);
    if (it == watched_.end()) return;
    Watched& w = it->second;
    if (w.pidFd >= 0) {
        if (!EndsWithin(w.pidFd, kCloseGraceMs)) {
            syscall(SYS_pidfd_send_signal, w.pidFd, SIGTERM, nullptr, 0);
            if (!EndsWithin(w.pidFd, kTermGraceMs)) {
                syscall(SYS_pidfd_send_signal, w.pidFd, SIGKILL, nullptr, 0);
            }
        }
    }
    Forget(program);
}

void ProcessLauncher::EndStaleCopies(const std::filesystem::path& program) {
    StaleCopyQuery query;
    query.self = getpid();
    query.uid = getuid();
    std::error_code ec;
    query.agentProgram = std::filesystem::read_symlink("/proc/self/exe", ec);
    query.program = std::filesystem::weakly_canonical(program, ec);
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR")) query.runtimeDir = dir;
    for (pid_t pid : StaleCopies(ReadProcessTable(query.uid), query)) {
        DebugPrintf("Tessel: ending %s %d, which no agent keeps\n", program.filename().c_str(),
                    int(pid));
        EndProcess(pid);
    }
}

void ProcessLauncher::Forget(const std::filesystem::path& program) {
    auto it = watched_.find(program);
    if (it == watched_.end()) return;
    it->second.notifier.reset();
    if (it->second.pidFd >= 0) close(it->second.pidFd);
    if (it->second.pid > 0) ReapInBackground(it->second.pid);
    watched_.erase(it);
}

void ProcessLauncher::StartOnScreenKeyboard() {
    std::optional<std::filesystem::path> program = FindOnScreenKeyboard();
    if (!program) {
        DebugOutput("Tessel: no on-screen keyboard found\n");
        return;
    }
    // Not watched: it is the desktop's program, not one of ours.
    pid_t pid = -1;
    if (!SpawnProgram(*program, {}, &pid)) DebugPrintf("Tessel: could not start %s\n", program->c_str());
}

}  // namespace orvel
