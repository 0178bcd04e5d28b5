// SPDX-License-Identifier: MIT
#pragma once
// The agent's shared block, opened once at start-up.

#include "config/core/config_ports.h"
#include "settings/shared_channel.h"

namespace orvel {

class ProgramSharedBlock final : public SharedBlockPort {
  public:
    OpenResult Open() override;
    std::string agentVersion() const override { return agentVersion_; }
    void Read(SettingsRecord& record) override;
    void Write(const SettingsRecord& record) override;
    void Close() override;

  private:
    SharedChannel channel_;
    std::string agentVersion_;
};

}  // namespace orvel
