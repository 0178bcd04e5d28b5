#pragma once
// The agent's shared block, opened once at start-up.

#include "config/core/config_ports.h"

namespace orvel {

class ProgramSharedBlock final : public SharedBlockPort {
  public:
    OpenResult Open() override;
    void Read(SettingsRecord& record) override;
    void Write(const SettingsRecord& record) override;
};

}  // namespace orvel
