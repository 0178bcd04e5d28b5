// SPDX-License-Identifier: MIT
#pragma once
// Which reports a send covers: the parts of a record that go to the keyboard one report each.
// Built from a record's change flags for an apply, filled for a full send, and kept by the
// agent for the reports the keyboard refused, so that they go out again with the next job.

#include "settings/settings_record.h"

namespace orvel {

struct ReportSet {
    bool syncBegin = false;  // a full send: framed by sync-begin and link state 01
    bool profileSelect = false;
    bool keyMap[kProfileCount] = {};
    bool keyFunctions[kProfileCount] = {};
    bool macro[kProfileCount][kProgrammableKeyCount] = {};
    bool linkSynced = false;

    // What the record's flags ask for (profileSwitched, keyMapChanged, keyChanged[p][0..19]).
    static ReportSet FromFlags(const SettingsRecord& record);
    // Every part of the record, framed as a full send.
    static ReportSet Everything();

    void Add(const ReportSet& other);
    bool empty() const;
};

}  // namespace orvel
