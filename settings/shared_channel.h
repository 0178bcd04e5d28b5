// SPDX-License-Identifier: MIT
#pragma once
// The shared channel between the configuration application and the agent: the agent's
// shared block holding one settings record, and its lock. Every access copies the whole
// record under the lock; nobody works on the block in place.
//
// What a program keeps of the channel may lack the lock, the view, or both, and each copy
// says what happened. A copy that does not get the lock normally (no lock, a failed wait, or a
// lock abandoned by a process that died holding it) is skipped and the caller goes on; the
// lock itself is mended, so the next copy works.

#include <cstddef>
#include <memory>
#include <span>

#include "platform/shared_block.h"
#include "settings/settings_record.h"

namespace orvel {

// The system's one user-visible error text, shown (no caption, OK only) when the agent's
// block exists but could not be mapped.
inline constexpr char16_t kMapViewFailedText[] = u"Could not map view of file.";

// Shows that message. The configuration window supplies the real box.
class MapViewFailureNotice {
  public:
    virtual ~MapViewFailureNotice() = default;
    virtual void ShowMapViewFailed() = 0;
};

enum class SharedCopy {
    Copied,
    NoView,      // nothing to copy to or from
    NoLock,      // a view but no lock: not copied
    Abandoned,   // the lock's last holder died holding it: this copy skipped
    LockFailed,  // the wait failed: this copy skipped
};

class SharedChannel {
  public:
    SharedChannel() = default;  // neither lock nor view
    // From its parts, either of which may be missing. `owner` keeps the view's memory alive.
    // A view shorter than one record counts as no view.
    SharedChannel(std::shared_ptr<ProcessLock> lock, std::span<std::byte> view,
                  std::shared_ptr<const void> owner = nullptr);
    explicit SharedChannel(std::shared_ptr<SharedBlock> block);

    bool hasLock() const { return lock_ != nullptr; }
    bool hasView() const { return !view_.empty(); }

  private:
    friend SharedCopy ReadSharedBlock(SharedChannel&, SettingsRecord&);
    friend SharedCopy WriteSharedBlock(SharedChannel&, const SettingsRecord&);
    std::shared_ptr<ProcessLock> lock_;
    std::span<std::byte> view_;
    std::shared_ptr<const void> owner_;
};

// Copies the block into `record`, or `record` into the block, under the lock.
SharedCopy ReadSharedBlock(SharedChannel& channel, SettingsRecord& record);
SharedCopy WriteSharedBlock(SharedChannel& channel, const SettingsRecord& record);

// The configuration application's side, once at start-up: the agent's block when the agent
// runs; nothing when it does not; and when its block exists but cannot be mapped, `notice`
// is shown and the channel has no view.
SharedChannel OpenSharedChannel(MapViewFailureNotice& notice);

// The agent's side: creates the block (or re-uses the live one the configuration application
// still holds from an agent before), so that a new agent after a killed one always succeeds.
// A channel without lock and view when the block cannot be made.
SharedChannel CreateSharedChannel();

}  // namespace orvel
