// SPDX-License-Identifier: MIT
#include "agent/report_sender.h"

#include <gtest/gtest.h>

#include <cstring>

#include "agent_fakes.h"
#include "settings/change_flags.h"
#include "settings/record_defaults.h"

namespace orvel {
namespace {

using testing::EventLog;
using testing::FakeClock;
using testing::FakeKeyboard;
using Log = std::vector<std::string>;

// A report that was accepted, then polled once after `firstMs` (and answered "done").
Log Polled(const char* id, int firstMs) {
    return {id, "~" + std::to_string(firstMs), "get"};
}
Log Pause() {
    return {"~100"};
}
Log Cat(std::initializer_list<Log> parts) {
    Log out;
    for (const Log& p : parts) {
        for (const auto& e : p) {
            // Adjacent sleeps fold together, as in EventLog::Folded.
            if (!out.empty() && out.back()[0] == '~' && e[0] == '~') {
                out.back() =
                    "~" + std::to_string(std::stoi(out.back().substr(1)) + std::stoi(e.substr(1)));
            } else {
                out.push_back(e);
            }
        }
    }
    return out;
}
Log Times(int n, const Log& part) {
    Log out;
    for (int i = 0; i < n; ++i) out = Cat({out, part});
    return out;
}

class ReportSenderTest : public ::testing::Test {
  protected:
    ReportSenderTest()
        : keyboard_(log_),
          clock_(log_),
          device_(keyboard_.Functions()),
          sender_(device_, clock_, flags_) {
        record_ = std::make_unique<SettingsRecord>();
        std::memset(record_.get(), 0, sizeof *record_);
        MakeDefaultRecord(*record_, NoLanguageStrings());
        ClearChangeFlags(*record_);
    }
    void MakeMacro(int p, int j) {
        KeyEntry& e = record_->profiles[p].keys[j];
        e.functionKind = kKindMacro;
        e.functionGroup = kGroupMacro;
        e.macroEvents[0] = {0x04, 1, 10};
        e.setMacroEventCount(1);
    }
    // Sets cancelSend when the `nth` report with this ID is written.
    void CancelOn(uint8_t id, int nth = 1) {
        keyboard_.onSet = [this, id, nth, seen = 0](uint8_t sent) mutable {
            if (sent == id && ++seen == nth) flags_.cancelSend = 1;
        };
    }

    EventLog log_;
    FakeKeyboard keyboard_;
    FakeClock clock_;
    AgentFlags flags_;
    DeviceFunctions device_;
    ReportSender sender_;
    std::unique_ptr<SettingsRecord> record_;
};

TEST_F(ReportSenderTest, FullSendOfEverything) {
    MarkAllChanged(*record_);
    sender_.FullSend(*record_);
    Log expected = Cat({Polled("set:04", 100), Polled("set:05", 100), Pause(),
                        Times(5, Cat({Polled("set:06", 200), Pause(), Pause()})),
                        Times(5, Cat({Polled("set:08", 200), Pause()})),
                        Times(5, Pause()),  // no macro keys in the defaults
                        Polled("set:10", 100)});
    EXPECT_EQ(log_.Folded(), expected);
    // Every sleep of the protocol is a 100 ms step.
    for (const auto& e : log_.entries()) {
        if (e.rfind("sleep", 0) == 0) {
            EXPECT_EQ(e, "sleep 100");
        }
    }
    auto sent = keyboard_.Sent();
    ASSERT_EQ(sent.size(), 13u);
    EXPECT_EQ(sent.front(), EncodeSyncBegin(*record_));
    EXPECT_EQ(sent.back(), EncodeLinkState(1));
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(sent[2 + p], EncodeKeyMap(*record_, p));
        EXPECT_EQ(sent[7 + p], EncodeKeyFunctions(*record_, p));
    }
}

TEST_F(ReportSenderTest, CancelledFullSendSendsNoLinkState) {
    MarkAllChanged(*record_);
    CancelOn(0x06);
    sender_.FullSend(*record_);
    EXPECT_EQ(log_.Folded(),
              Cat({Polled("set:04", 100), Polled("set:05", 100), Pause(), {"set:06"}}));
}

TEST_F(ReportSenderTest, OneChangedKey) {
    record_->keyChanged[2][5] = 1;
    sender_.SendPendingChanges(*record_);
    EXPECT_EQ(log_.Folded(), Cat({Polled("set:08", 200), Pause(), Times(5, Pause())}));
    ASSERT_EQ(keyboard_.Sent().size(), 1u);
    EXPECT_EQ(keyboard_.Sent()[0][2], 2);
}

TEST_F(ReportSenderTest, OneChangedMacroKeyAlsoSendsItsMacro) {
    MakeMacro(2, 5);
    record_->keyChanged[2][5] = 1;
    sender_.SendPendingChanges(*record_);
    EXPECT_EQ(log_.Folded(),
              Cat({Polled("set:08", 200), Pause(), Pause(), Pause(),  // profiles 0 and 1
                   Polled("set:09", 200), Pause(), Pause(), Pause()}));
    EXPECT_EQ(keyboard_.Sent()[1], EncodeMacro(*record_, 2, 5));
}

TEST_F(ReportSenderTest, OnlyFlagsOfOneCountAndNothingIsCleared) {
    record_->keyChanged[0][3] = 2;    // not 1: no report
    record_->keyChanged[1][25] = 1;   // slots past 20 are never read
    record_->settingsChanged[0] = 1;  // not acted on
    record_->keyMapChanged[3] = 7;    // any nonzero value
    auto before = *record_;
    sender_.SendPendingChanges(*record_);
    EXPECT_EQ(log_.Folded(), Cat({Polled("set:06", 200), Pause(), Pause(), Times(5, Pause())}));
    EXPECT_EQ(std::memcmp(&before, record_.get(), sizeof before), 0);
}

TEST_F(ReportSenderTest, RefusedReportIsNotPolled) {
    keyboard_.refuse = true;
    sender_.SelectProfile(*record_);
    EXPECT_EQ(log_.Folded(), Log{"set:05"});
}

struct PollCase {
    const char* what;
    std::vector<int> answers;  // status answers; -1 a failed read
    int result;
    Log log;
};

TEST_F(ReportSenderTest, WaitDeviceReadySchedule) {
    const PollCase cases[] = {
        {"done at once", {1}, 1, {"~300", "get"}},
        {"busy twice", {3, 3, 1}, 1, {"~300", "get", "~1000", "get", "~1500", "get"}},
        {"busy, failed read keeps busy, then done",
         {3, -1, 1},
         1,
         {"~300", "get", "~1000", "get", "~1500", "get"}},
        {"first read fails", {-1}, 0, {"~300", "get"}},
        {"other status ends the wait", {3, 2}, 0, {"~300", "get", "~1000", "get"}},
        {"busy to the end", std::vector<int>(20, 3), 0,
         Cat({{"~300", "get", "~1000", "get", "~1500", "get"}, Times(7, {"~2000", "get"})})},
    };
    for (const PollCase& c : cases) {
        log_.Clear();
        keyboard_.statusAnswers = c.answers;
        EXPECT_EQ(sender_.WaitDeviceReady(300), c.result) << c.what;
        EXPECT_EQ(log_.Folded(), c.log) << c.what;
    }
}

TEST_F(ReportSenderTest, WaitDeviceReadyTestsCancelBeforeEverySleep) {
    // Busy forever; cancel comes during the n-th sleep. The wait ends before the next sleep,
    // or, after the last sleep of an attempt, before the read.
    for (int n : {1, 2, 3, 4, 13}) {
        log_.Clear();
        flags_.cancelSend = 0;
        keyboard_.statusAnswers = std::vector<int>(20, 3);
        int sleeps = 0;
        clock_.onSleep = [&](int) {
            if (++sleeps == n) flags_.cancelSend = 1;
        };
        EXPECT_EQ(sender_.WaitDeviceReady(300), 0);
        EXPECT_EQ(sleeps, n) << n;
        clock_.onSleep = nullptr;
    }
    // Cancelled before the wait starts: no sleep, no read.
    log_.Clear();
    flags_.cancelSend = 1;
    EXPECT_EQ(sender_.WaitDeviceReady(100), 0);
    EXPECT_TRUE(log_.entries().empty());
}

struct CancelCase {
    const char* step;
    uint8_t cancelOn;
    int nth;
    Log log;
};

TEST_F(ReportSenderTest, CancelInEachStep) {
    MarkAllChanged(*record_);
    MakeMacro(0, 0);
    MakeMacro(0, 1);
    MakeMacro(1, 0);
    const Log fullKeyMaps = Times(5, Cat({Polled("set:06", 200), Pause(), Pause()}));
    const Log fullKeyFunctions = Times(5, Cat({Polled("set:08", 200), Pause()}));
    const CancelCase cases[] = {
        // The profile select's wait ends at once; the first key map ends the send.
        {"profile select", 0x05, 1, {"set:05", "~100", "set:06"}},
        // Key maps: the send ends after the report during which cancel came.
        {"second key map", 0x06, 2,
         Cat({Polled("set:05", 100),
              Pause(),
              Polled("set:06", 200),
              Pause(),
              Pause(),
              {"set:06"}})},
        // Key functions go on without waiting; each macro pass ends after its key 0.
        {"key functions", 0x08, 1,
         Cat({Polled("set:05", 100),
              Pause(),
              fullKeyMaps,
              Times(5, {"set:08", "~100"}),
              {"set:09", "~100", "set:09"},
              Times(4, Pause())})},
        // Macros: profile 0 ends after the key being sent; profile 1 after its key 0.
        {"macros", 0x09, 1,
         Cat({Polled("set:05", 100),
              Pause(),
              fullKeyMaps,
              fullKeyFunctions,
              {"set:09", "~100", "set:09"},
              Times(4, Pause())})},
    };
    for (const CancelCase& c : cases) {
        log_.Clear();
        flags_.cancelSend = 0;
        CancelOn(c.cancelOn, c.nth);
        sender_.SendPendingChanges(*record_);
        EXPECT_EQ(log_.Folded(), c.log) << c.step;
    }
}

}  // namespace
}  // namespace orvel
