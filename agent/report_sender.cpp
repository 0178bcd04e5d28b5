// SPDX-License-Identifier: MIT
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

bool ReportSender::Send(Report report, int firstPollMs) {
    if (!device_.setFeature || ending()) return false;
    if (device_.setFeature(report.data(), int(report.size())) == 0) return false;
    WaitDeviceReady(firstPollMs);
    return true;
}

void ReportSender::Pause() {
    if (!ending()) clock_.SleepMs(kPauseMs);
}

int ReportSender::WaitDeviceReady(int firstDelayMs) {
    return Poll(firstDelayMs, -1, true);
}

int ReportSender::Poll(int firstDelayMs, int budgetMs, bool honourCancel) {
    int status = 0;
    int slept = 0;
    for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
        for (int s = PollDelayMs(attempt, firstDelayMs) / kSleepStepMs; s > 0; --s) {
            if (honourCancel && cancelled()) return 0;
            if (budgetMs >= 0 && slept >= budgetMs) return 0;
            clock_.SleepMs(kSleepStepMs);
            slept += kSleepStepMs;
        }
        if (honourCancel && cancelled()) return 0;
        uint8_t buffer[kStatusBufferSize] = {0x04};
        bool read = device_.getFeature && device_.getFeature(buffer, kStatusReadLength) != 0;
        if (read) status = buffer[1];  // a failed read keeps the previous status
        if (status != kStatusBusy) return read && status == kStatusDone ? 1 : 0;
    }
    return 0;
}

ReportSet ReportSender::SendParts(const SettingsRecord& record, const ReportSet& parts) {
    // A refused report is neither polled nor retried here: the next one follows as planned,
    // and the caller sends the refused ones again at its next opportunity.
    ReportSet refused;
    if (parts.syncBegin) refused.syncBegin = !Send(EncodeSyncBegin(record), kShortFirstPollMs);
    if (parts.profileSelect) {
        refused.profileSelect = !Send(EncodeProfileSelect(record), kShortFirstPollMs);
        Pause();
    }
    for (int p = 0; p < kProfileCount; ++p) {
        if (!parts.keyMap[p]) continue;
        refused.keyMap[p] = !Send(EncodeKeyMap(record, p), kLongFirstPollMs);
        for (int i = 0; i < 2; ++i) {
            if (cancelled()) return refused;
            Pause();
        }
        if (cancelled()) return refused;
    }
    for (int p = 0; p < kProfileCount; ++p) {
        if (!parts.keyFunctions[p]) continue;
        refused.keyFunctions[p] = !Send(EncodeKeyFunctions(record, p), kLongFirstPollMs);
        Pause();
    }
    for (int p = 0; p < kProfileCount; ++p) {
        for (int j = 0; j < kProgrammableKeyCount; ++j) {
            if (parts.macro[p][j]) {
                Report macro = EncodeMacro(record, p, j);
                if (!macro.empty()) refused.macro[p][j] = !Send(std::move(macro), kLongFirstPollMs);
            }
            if (cancelled()) break;
        }
        Pause();
    }
    // A send cut short is no full send. At shutdown the window thread has already told the
    // keyboard 00 (agent gone); a late 01 from here would contradict it.
    if (parts.linkSynced && !cancelled()) {
        refused.linkSynced = !Send(EncodeLinkState(kLinkStateSynced), kShortFirstPollMs);
    }
    return refused;
}

void ReportSender::SendPendingChanges(const SettingsRecord& record) {
    SendParts(record, ReportSet::FromFlags(record));
}

ReportSet ReportSender::FullSend(const SettingsRecord& record) {
    return SendParts(record, ReportSet::Everything());
}

bool ReportSender::SelectProfile(const SettingsRecord& record) {
    return Send(EncodeProfileSelect(record), kShortFirstPollMs);
}

void ReportSender::SendLinkState(uint8_t state) {
    Send(EncodeLinkState(state), kShortFirstPollMs);
}

void ReportSender::SendExitLinkState(int pollBudgetMs) {
    if (!device_.setFeature) return;
    Report report = EncodeLinkState(kLinkStateExit);
    if (device_.setFeature(report.data(), int(report.size())) == 0) return;
    Poll(kShortFirstPollMs, pollBudgetMs, false);
}

}  // namespace orvel
