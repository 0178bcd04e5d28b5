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
    auto dir = RuntimeDir();
    if (!dir) return false;
    return NamedLock::TryAcquire(*dir / RuntimeObjectFileName("mutex", kShareMutexName),
                                 shareLock_) == LockAttempt::Acquired;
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
