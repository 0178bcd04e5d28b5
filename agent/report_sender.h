// SPDX-License-Identifier: MIT
#pragma once
// Sends reports to the keyboard one at a time: each accepted report is followed by polling
// the keyboard's status until it is no longer busy, and the changed parts of a record go out
// in a fixed order with fixed pauses between them. cancelSend cuts the waits short.

#include "agent/agent_flags.h"
#include "agent/clock.h"
#include "agent/device.h"
#include "agent/report_set.h"
#include "agent/reports.h"
#include "settings/settings_record.h"

namespace orvel {

inline constexpr int kShortFirstPollMs = 100;  // sync, link state and profile select
inline constexpr int kLongFirstPollMs = 200;   // key map, key functions, macro
inline constexpr int kPollAttempts = 10;
inline constexpr int kSleepStepMs = 100;
inline constexpr int kPauseMs = 100;

class ReportSender {
  public:
    ReportSender(const DeviceFunctions& device, Clock& clock, AgentFlags& flags)
        : device_(device), clock_(clock), flags_(flags) {}

    // SetFeature, then, only when it was accepted, WaitDeviceReady(firstPollMs). True when
    // the keyboard accepted the report.
    bool Send(Report report, int firstPollMs);

    // 1 when the keyboard answered "done", else 0 (busy to the end, cancelled, other status).
    int WaitDeviceReady(int firstDelayMs);

    // The parts of `record` that `parts` names, in the protocol's order: sync-begin, profile
    // select, key maps, key functions, macros, link state 01 (not after a cancel). Gives back
    // the parts the keyboard refused; parts a cancel left out are not among them.
    ReportSet SendParts(const SettingsRecord& record, const ReportSet& parts);

    // The flagged parts of `record`: profile select, key maps, key functions, macros.
    // Changes no flag.
    void SendPendingChanges(const SettingsRecord& record);

    // Everything the record holds, whatever its flags say, framed by the sync and link-state
    // reports; no link state when the send was cancelled. The refused parts come back.
    ReportSet FullSend(const SettingsRecord& record);
    bool SelectProfile(const SettingsRecord& record);
    void SendLinkState(uint8_t state);
    // The link state at the agent's exit: the polls give up after `pollBudgetMs` in all,
    // whatever the keyboard answers, and a cancel of the worker's send does not cut them.
    void SendExitLinkState(int pollBudgetMs);

  private:
    bool cancelled() const { return flags_.cancelSend.load() != 0; }
    bool ending() const { return flags_.ending.load() != 0; }
    // One of the protocol's fixed pauses; none once the agent is ending.
    void Pause();
    // WaitDeviceReady with a total sleep budget (-1: none) and the cancel test optional.
    int Poll(int firstDelayMs, int budgetMs, bool honourCancel);

    const DeviceFunctions& device_;
    Clock& clock_;
    AgentFlags& flags_;
};

}  // namespace orvel
