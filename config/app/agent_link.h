// SPDX-License-Identifier: MIT
#pragma once
// The agent as the configuration application reaches it: by its window title, at the moment
// of sending, and the settings file beside the programs.

#include "config/core/config_ports.h"
#include "settings/language_strings.h"

namespace orvel {

class EndpointAgent final : public AgentPort {
  public:
    bool PostApplySettings(uint32_t argument) override;
    bool IsRunning() const override;
    bool PostKeyboardStateQuery() override;
};

class ProgramSettingsFile final : public SettingsFilePort {
  public:
    explicit ProgramSettingsFile(const LanguageStrings& strings) : strings_(strings) {}
    void Read(SettingsRecord& record) override;
    bool Write(const SettingsRecord& record) override;

  private:
    const LanguageStrings& strings_;
};

}  // namespace orvel
