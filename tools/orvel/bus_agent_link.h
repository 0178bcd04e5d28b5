// SPDX-License-Identifier: MIT
#pragma once
// The agent's control interface reached over the session bus. Connects at the first call, so
// that the commands that read files never touch the bus; with no session bus in the
// environment none is started.

#include <memory>

#include "tools/orvel/agent_link.h"

class QCoreApplication;

namespace orvel::tool {

class BusAgentLink final : public AgentLink {
  public:
    BusAgentLink();
    ~BusAgentLink() override;

    AgentAnswer Call(std::string_view method, const std::vector<AgentArgument>& args) override;
    bool AgentWindowExists() override;

  private:
    std::unique_ptr<QCoreApplication> app_;
};

}  // namespace orvel::tool
