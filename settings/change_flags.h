// SPDX-License-Identifier: MIT
#pragma once
// The pending-change flags of a record: what the keyboard still lacks compared with the last
// applied state. Only keyChanged[p][0..19], profileSwitched and keyMapChanged[p] are acted on
// (by the agent's send); the rest are kept exactly and travel with the record.

#include "settings/settings_record.h"

namespace orvel {

// Compares `committed` with `edit` byte for byte and writes the results into `edit`'s flags.
void ComputeChangeFlags(const SettingsRecord& committed, SettingsRecord& edit);
void ClearChangeFlags(SettingsRecord& record);
void MarkAllChanged(SettingsRecord& record);
// A p outside 0..4 (a current profile read from a damaged file) has no flags: nothing changes.
void MarkProfileChanged(SettingsRecord& record, int p);
void MarkImportedProfile(SettingsRecord& record, int p);

}  // namespace orvel
