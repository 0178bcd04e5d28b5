// SPDX-License-Identifier: MIT
#include "agent/shell/record_store.h"

#include "platform/runtime_dir.h"
#include "platform/window_messages.h"
#include "settings/settings_file.h"

namespace orvel {

void AgentRecordStore::ReadFile(SettingsRecord& record) {
    ReadSettingsFile(record, strings_);
}

int AgentRecordStore::WriteFile(const SettingsRecord& record) {
    int error = 0;
    WriteSettingsFile(record, SettingsFilePath(), &error);  // the old file stays whole
    return error;
}

std::filesystem::path AgentRecordStore::FilePath() {
    return SettingsFilePath();
}

bool AgentRecordStore::CreateShareLock() {
    // A folder that cannot be used (another user's, say) is named with its reason, not taken
    // for another agent.
    std::string problem;
    auto dir = RuntimeDir(&problem);
    if (!dir) {
        refusal_ = problem;
        return false;
    }
    const auto file = *dir / RuntimeObjectFileName("mutex", kShareMutexName);
    switch (NamedLock::TryAcquire(file, shareLock_)) {
        case LockAttempt::Acquired:
            return true;
        case LockAttempt::HeldElsewhere:
            refusal_ = "another agent holds the share lock";
            break;
        case LockAttempt::InTheWay:
            refusal_ = PathInTheWay().string() + " is in the way of the share lock";
            break;
        case LockAttempt::Failed:
            refusal_ = "the share lock " + file.string() + " cannot be taken";
            break;
    }
    return false;
}

bool AgentRecordStore::CreateSharedBlock() {
    channel_ = CreateSharedChannel();
    return channel_.hasView();
}

bool AgentRecordStore::ReadShared(SettingsRecord& record) {
    return ReadSharedBlock(channel_, record) == SharedCopy::Copied;
}

bool AgentRecordStore::WriteShared(const SettingsRecord& record) {
    return WriteSharedBlock(channel_, record) == SharedCopy::Copied;
}

void AgentRecordStore::CloseShared() {
    channel_ = SharedChannel();
    shareLock_.Release();
}

}  // namespace orvel
