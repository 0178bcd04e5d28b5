#include "config/app/shared_block_link.h"

namespace orvel {

// Until the shared channel lands: as if the agent were not running.
SharedBlockPort::OpenResult ProgramSharedBlock::Open() {
    return OpenResult::kNoAgent;
}
void ProgramSharedBlock::Read(SettingsRecord&) {}
void ProgramSharedBlock::Write(const SettingsRecord&) {}

}  // namespace orvel
