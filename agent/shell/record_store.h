// SPDX-License-Identifier: MIT
#pragma once
// The agent's side of the settings file and of the shared block.

#include <string>

#include "agent/agent_services.h"
#include "platform/named_mutex.h"
#include "settings/language_strings.h"
#include "settings/shared_channel.h"

namespace orvel {

class AgentRecordStore final : public RecordStore {
  public:
    explicit AgentRecordStore(const LanguageStrings& strings) : strings_(strings) {}

    void ReadFile(SettingsRecord& record) override;
    int WriteFile(const SettingsRecord& record) override;
    std::filesystem::path FilePath() override;
    bool CreateShareLock() override;
    bool CreateSharedBlock() override;
    bool ReadShared(SettingsRecord& record) override;
    bool WriteShared(const SettingsRecord& record) override;
    void CloseShared() override;
    // Why CreateShareLock returned false.
    const std::string& Refusal() const { return refusal_; }

  private:
    const LanguageStrings& strings_;
    NamedLock shareLock_;  // the share lock's name: one creator at a time
    SharedChannel channel_;
    std::string refusal_;
};

}  // namespace orvel
