#include "agent/shell/record_store.h"

#include "platform/runtime_dir.h"
#include "platform/window_messages.h"
#include "settings/settings_file.h"

namespace orvel {

void AgentRecordStore::ReadFile(SettingsRecord& record) {
    ReadSettingsFile(record, strings_);
}

void AgentRecordStore::WriteFile(const SettingsRecord& record) {
    WriteSettingsFile(record);  // a failed save is not reported; the old file stays whole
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
