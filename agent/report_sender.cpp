#include "agent/report_sender.h"

#include <algorithm>

namespace orvel {
namespace {

int PollDelayMs(int attempt, int firstDelayMs) {
    if (attempt == 0) return firstDelayMs;
    if (attempt == 1) return 1000;
    if (attempt == 2) return 1500;
    return 2000;
}

}  // namespace

void ReportSender::Send(Report report, int firstPollMs) {
    if (!device_.setFeature) return;
    if (device_.setFeature(report.data(), int(report.size())) != 0) WaitDeviceReady(firstPollMs);
    // A refused report is neither polled nor retried: the next one follows as planned.
}

int ReportSender::WaitDeviceReady(int firstDelayMs) {
    int status = 0;
    for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
        for (int s = PollDelayMs(attempt, firstDelayMs) / kSleepStepMs; s > 0; --s) {
            if (cancelled()) return 0;
            clock_.SleepMs(kSleepStepMs);
        }
        if (cancelled()) return 0;
        uint8_t buffer[kStatusBufferSize] = {0x04};
        bool read = device_.getFeature && device_.getFeature(buffer, kStatusReadLength) != 0;
        if (read) status = buffer[1];  // a failed read keeps the previous status
        if (status != kStatusBusy) return read && status == kStatusDone ? 1 : 0;
    }
    return 0;
}

void ReportSender::SendPendingChanges(const SettingsRecord& record) {
    if (record.profileSwitched == 1) {
        Send(EncodeProfileSelect(record), kShortFirstPollMs);
        clock_.SleepMs(kPauseMs);
    }
    for (int p = 0; p < kProfileCount; ++p) {
        if (record.keyMapChanged[p] == 0) continue;
        Send(EncodeKeyMap(record, p), kLongFirstPollMs);
        for (int i = 0; i < 2; ++i) {
            if (cancelled()) return;
            clock_.SleepMs(kPauseMs);
        }
        if (cancelled()) return;
    }
    for (int p = 0; p < kProfileCount; ++p) {
        const int32_t* flags = record.keyChanged[p];
        if (std::none_of(flags, flags + kProgrammableKeyCount, [](int32_t f) { return f == 1; }))
            continue;
        Send(EncodeKeyFunctions(record, p), kLongFirstPollMs);
        clock_.SleepMs(kPauseMs);
    }
    for (int p = 0; p < kProfileCount; ++p) {
        for (int j = 0; j < kProgrammableKeyCount; ++j) {
            if (record.keyChanged[p][j] == 1) {
                Report macro = EncodeMacro(record, p, j);
                if (!macro.empty()) Send(std::move(macro), kLongFirstPollMs);
            }
            if (cancelled()) break;
        }
        clock_.SleepMs(kPauseMs);
    }
}

void ReportSender::FullSend(const SettingsRecord& record) {
    Send(EncodeSyncBegin(record), kShortFirstPollMs);
    SendPendingChanges(record);
    // A send cut short is no full send. At shutdown the window thread has already told the
    // keyboard 00 (agent gone); a late 01 from here would contradict it.
    if (!cancelled()) SendLinkState(kLinkStateSynced);
}

void ReportSender::SelectProfile(const SettingsRecord& record) {
    Send(EncodeProfileSelect(record), kShortFirstPollMs);
}

void ReportSender::SendLinkState(uint8_t state) {
    Send(EncodeLinkState(state), kShortFirstPollMs);
}

}  // namespace orvel
