#pragma once
// Starting other programs: osd and config from the agent's folder, and the desktop's
// on-screen keyboard. Never through a shell.

#include "agent/agent_services.h"

namespace orvel {

class ProcessLauncher final : public ProgramLauncher {
  public:
    void StartProgram(const std::filesystem::path& program) override;
    // $ORVEL_OSK when set (a program name or path), else the first of a few common
    // on-screen keyboards found on PATH.
    void StartOnScreenKeyboard() override;
};

}  // namespace orvel
