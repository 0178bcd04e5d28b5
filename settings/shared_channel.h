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
#include <string>
#include <string_view>

#include "platform/common_options.h"
#include "platform/shared_block.h"
#include "settings/settings_record.h"

namespace orvel {

// The system's one user-visible error text, shown (no caption, OK only) when the agent's
// block exists but could not be mapped.
inline constexpr char16_t kMapViewFailedText[] = u"Could not map view of file.";

// Shown when the running agent is of another version than the window (an upgrade under a
// running agent): %1 is the agent's version, %2 the window's.
inline constexpr char16_t kAgentOfAnotherVersionText[] =
    u"The Orvel agent that is running is version %1, this window version %2. Restart the "
    u"agent: quit it from its tray menu and start \"Orvel Keyboard Agent\", or log out and in. "
    u"Until then the window works from the settings file, and Apply saves there without "
    u"sending anything to the keyboard.";

// Shows those messages. The configuration window supplies the real box.
class MapViewFailureNotice {
  public:
    virtual ~MapViewFailureNotice() = default;
    virtual void ShowMapViewFailed() = 0;
    // The agent's block was made by another version (`agentVersion`, empty for one too old
    // to say); its record is not read or written.
    virtual void ShowAgentOfAnotherVersion(const std::string& agentVersion) { (void)agentVersion; }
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
// runs; nothing when it does not; and when its block exists but cannot be mapped, or was made
// by an agent of another version than `version`, `notice` is shown and the channel has no
// view.
SharedChannel OpenSharedChannel(MapViewFailureNotice& notice,
                                std::string_view version = OrvelVersion());

// The agent's side: creates the block, stamped with the agent's `version` (or re-uses the live
// one the configuration application still holds from an agent of the same version before), so
// that a new agent after a killed one always succeeds. A channel without lock and view when
// the block cannot be made.
SharedChannel CreateSharedChannel(std::string_view version = OrvelVersion());

}  // namespace orvel
