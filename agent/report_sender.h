#pragma once
// Sends reports to the keyboard one at a time: each accepted report is followed by polling
// the keyboard's status until it is no longer busy, and the changed parts of a record go out
// in a fixed order with fixed pauses between them. cancelSend cuts the waits short.

#include "agent/agent_flags.h"
#include "agent/clock.h"
#include "agent/device.h"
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

    // SetFeature, then, only when it was accepted, WaitDeviceReady(firstPollMs).
    void Send(Report report, int firstPollMs);

    // 1 when the keyboard answered "done", else 0 (busy to the end, cancelled, other status).
    int WaitDeviceReady(int firstDelayMs);

    // The flagged parts of `record`: profile select, key maps, key functions, macros.
    // Changes no flag.
    void SendPendingChanges(const SettingsRecord& record);

    // Job 2: everything the record flags, framed by the sync and link-state reports; no
    // link state when the send was cancelled.
    void FullSend(const SettingsRecord& record);
    void SelectProfile(const SettingsRecord& record);
    void SendLinkState(uint8_t state);

  private:
    bool cancelled() const { return flags_.cancelSend.load() != 0; }

    const DeviceFunctions& device_;
    Clock& clock_;
    AgentFlags& flags_;
};

}  // namespace orvel
