// SPDX-License-Identifier: MIT
#include "config/app/shared_block_link.h"

#include <optional>

namespace orvel {
namespace {

// The session shows the message itself, in its window; here it is only noted.
struct NoteFailure final : MapViewFailureNotice {
    bool failed = false;
    std::optional<std::string> otherVersion;
    void ShowMapViewFailed() override { failed = true; }
    void ShowAgentOfAnotherVersion(const std::string& agentVersion) override {
        otherVersion = agentVersion;
    }
};

}  // namespace

SharedBlockPort::OpenResult ProgramSharedBlock::Open() {
    NoteFailure notice;
    channel_ = OpenSharedChannel(notice);
    if (notice.failed) return OpenResult::kViewFailed;
    if (notice.otherVersion) {
        agentVersion_ = *notice.otherVersion;
        return OpenResult::kOtherVersion;
    }
    return channel_.hasView() ? OpenResult::kMapped : OpenResult::kNoAgent;
}

// A copy that could not take the lock is skipped; the next one works again.
void ProgramSharedBlock::Read(SettingsRecord& record) {
    ReadSharedBlock(channel_, record);
}
void ProgramSharedBlock::Write(const SettingsRecord& record) {
    WriteSharedBlock(channel_, record);
}

void ProgramSharedBlock::Close() {
    channel_ = SharedChannel{};
}

}  // namespace orvel
