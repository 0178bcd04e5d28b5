// SPDX-License-Identifier: MIT
#pragma once
// Starting other programs: osd and config from the agent's folder, and the desktop's
// on-screen keyboard. Never through a shell.

#include <sys/types.h>

#include <QObject>
#include <map>
#include <memory>

#include "agent/agent_services.h"

class QSocketNotifier;

namespace orvel {

// Programs started here are watched through a process descriptor and reaped here: their end,
// and whether they died or completed, is signalled on the Qt loop as `ended(path, end)`.
class ProcessLauncher final : public QObject, public ProgramLauncher {
    Q_OBJECT
  public:
    ProcessLauncher();
    ~ProcessLauncher() override;
    bool StartProgram(const std::filesystem::path& program) override;
    void EndProgram(const std::filesystem::path& program) override;
    void EndStaleCopies(const std::filesystem::path& program) override;
    // $ORVEL_OSK when set (a program name or path), else the first of a few common
    // on-screen keyboards found on PATH.
    void StartOnScreenKeyboard() override;

  signals:
    void ended(const std::filesystem::path& program, ProgramEnd end);

  private:
    struct Watched {
        pid_t pid = -1;  // -1 once reaped
        int pidFd = -1;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    // Stops watching; a child not reaped yet is reaped in the background.
    void Forget(const std::filesystem::path& program);

    std::map<std::filesystem::path, Watched> watched_;
};

}  // namespace orvel
