// SPDX-License-Identifier: MIT
#include "settings/shared_channel.h"

#include <cstring>

#include "platform/debug_output.h"
#include "platform/window_messages.h"

namespace orvel {

SharedChannel::SharedChannel(std::shared_ptr<ProcessLock> lock, std::span<std::byte> view,
                             std::shared_ptr<const void> owner)
    : lock_(std::move(lock)), owner_(std::move(owner)) {
    if (view.size() >= sizeof(SettingsRecord)) view_ = view.first(sizeof(SettingsRecord));
}

SharedChannel::SharedChannel(std::shared_ptr<SharedBlock> block)
    : SharedChannel(block, block ? block->bytes() : std::span<std::byte>{}, block) {}

namespace {

// Runs `copy` under the channel's lock; every way of not getting the lock skips it.
template <typename Copy>
SharedCopy UnderLock(ProcessLock* lock, bool hasView, Copy copy) {
    if (!hasView) return SharedCopy::NoView;
    if (!lock) return SharedCopy::NoLock;
    switch (lock->Lock()) {
        case LockResult::Acquired:
            copy();
            lock->Unlock();
            return SharedCopy::Copied;
        case LockResult::Abandoned:
            return SharedCopy::Abandoned;
        case LockResult::Failed:
            break;
    }
    return SharedCopy::LockFailed;
}

}  // namespace

SharedCopy ReadSharedBlock(SharedChannel& channel, SettingsRecord& record) {
    return UnderLock(channel.lock_.get(), channel.hasView(),
                     [&] { std::memcpy(&record, channel.view_.data(), sizeof record); });
}

SharedCopy WriteSharedBlock(SharedChannel& channel, const SettingsRecord& record) {
    return UnderLock(channel.lock_.get(), channel.hasView(),
                     [&] { std::memcpy(channel.view_.data(), &record, sizeof record); });
}

SharedChannel OpenSharedChannel(MapViewFailureNotice& notice, std::string_view version) {
    SharedBlockOpen outcome;
    std::shared_ptr<SharedBlock> block =
        SharedBlock::Open(kShareDataName, sizeof(SettingsRecord), &outcome);
    if (block && block->creator() != version.substr(0, kSharedBlockCreatorMax)) {
        // An agent that kept running through an upgrade: the record's layout is its version's,
        // which need not be this one's. Neither side reads what the other writes.
        DebugPrintf("shared block: made by the agent of version \"%s\", this is %.*s\n",
                    block->creator().c_str(), int(version.size()), version.data());
        notice.ShowAgentOfAnotherVersion(block->creator());
        return SharedChannel();
    }
    if (block) return SharedChannel(std::move(block));
    if (outcome == SharedBlockOpen::Unusable) {
        // The agent's block is there but could not be mapped: say so once and work from the
        // settings file.
        notice.ShowMapViewFailed();
    }
    return SharedChannel();
}

SharedChannel CreateSharedChannel(std::string_view version) {
    std::shared_ptr<SharedBlock> block =
        SharedBlock::Create(kShareDataName, sizeof(SettingsRecord), version);
    if (!block) DebugOutput("shared block: could not be created\n");
    return block ? SharedChannel(std::move(block)) : SharedChannel();
}

}  // namespace orvel
