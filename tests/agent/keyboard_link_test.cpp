// SPDX-License-Identifier: MIT
// The agent's link to a keyboard that comes and goes, refuses reports or stays busy, and to
// an osd that dies: what reaches the keyboard, and when.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "agent/tessel_core.h"
#include "agent_fakes.h"
#include "platform/debug_output.h"
#include "platform/window_messages.h"
#include "settings/change_flags.h"
#include "settings/record_defaults.h"

namespace orvel {
namespace {

using testing::EventLog;
using testing::FakeWorld;
using Log = std::vector<std::string>;
using Reports = std::vector<std::vector<uint8_t>>;

const std::string kConfig = "post Orvel ";
const std::string kOsd = "post Orvel_Gaming_Keyboard_OSD ";

class KeyboardLinkTest : public ::testing::Test {
  protected:
    KeyboardLinkTest() : world_(log_) {
        std::memset(world_.fileRecord.get(), 0, sizeof(SettingsRecord));
        MakeDefaultRecord(*world_.fileRecord, NoLanguageStrings());
        *world_.sharedRecord = *world_.fileRecord;
        core_ = std::make_unique<TesselCore>(world_.Services());
    }
    ~KeyboardLinkTest() override { core_->Shutdown(); }

    void Started(bool present) {
        world_.keyboard.present = present;
        ASSERT_TRUE(core_->Start(false));
        log_.Clear();
    }
    // config's apply: key `j` of profile `p` becomes a macro, flagged as changed.
    void ApplyMacroKey(int p, int j) {
        SettingsRecord& r = *world_.sharedRecord;
        KeyEntry& key = r.profiles[p].keys[j];
        key.functionKind = kKindMacro;
        key.functionGroup = kGroupMacro;
        key.macroRepeat = 2;
        key.displayName.assign(u"Burst");
        key.macroEvents[0] = {0x04, 1, 30};
        key.setMacroEventCount(1);
        ClearChangeFlags(r);
        r.keyChanged[p][j] = 1;
        core_->OnApplyAllSetting(0);
    }
    // Waits (in real time, for the worker) until the keyboard got `count` reports and the
    // worker is idle again.
    bool WaitForReports(std::size_t count) {
        for (int i = 0; i < 5000; ++i) {
            if (world_.keyboard.Sent().size() >= count && core_->flags().workerBusy == 0)
                return world_.keyboard.Sent().size() == count;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    static Reports FullSendOf(const SettingsRecord& r, std::initializer_list<int> macroKeys = {}) {
        Reports out{EncodeSyncBegin(r), EncodeProfileSelect(r)};
        for (int p = 0; p < kProfileCount; ++p) out.push_back(EncodeKeyMap(r, p));
        for (int p = 0; p < kProfileCount; ++p) out.push_back(EncodeKeyFunctions(r, p));
        for (int pj : macroKeys) out.push_back(EncodeMacro(r, pj / 20, pj % 20));
        out.push_back(EncodeLinkState(kLinkStateSynced));
        return out;
    }
    int Count(const std::string& entry) {
        Log e = log_.entries();
        return int(std::count(e.begin(), e.end(), entry));
    }

    EventLog log_;
    FakeWorld world_;
    std::unique_ptr<TesselCore> core_;
};

// Started before the keyboard, edited while it was away: its arrival brings everything the
// agent holds, although the flags were cleared at start-up.
TEST_F(KeyboardLinkTest, LateKeyboardGetsTheWholeStateWithEditsMadeWhileAway) {
    Started(false);
    world_.openWindows = {"Orvel"};
    ApplyMacroKey(1, 4);
    EXPECT_EQ(log_.entries(), (Log{"read shared", kConfig + "1256 0 0"}));  // answered at once

    core_->OnDevicePresenceMessage(1);
    core_->OnTimer(kTimerArrivalSettle);
    ASSERT_TRUE(WaitForReports(14));
    EXPECT_EQ(world_.keyboard.Sent(), FullSendOf(*world_.sharedRecord, {24}));
}

TEST_F(KeyboardLinkTest, QuickPlugCyclesEndInOneFullSendAfterTheLastSettled) {
    Started(false);
    for (int i = 0; i < 50; ++i) {
        core_->OnDevicePresenceMessage(1);
        core_->OnDevicePresenceMessage(0);
    }
    core_->OnTimer(kTimerArrivalSettle);  // a tick that was already on its way: nothing
    core_->OnDevicePresenceMessage(1);
    EXPECT_EQ(Count("timer 503 8000"), 51);
    EXPECT_EQ(Count("open feature"), 0);
    EXPECT_EQ(Count("sleep 8000"), 0);

    // An apply during the settling wait is answered at once and travels with the full send.
    world_.openWindows = {"Orvel"};
    log_.Clear();
    ApplyMacroKey(2, 0);
    EXPECT_EQ(log_.entries(), (Log{"read shared", kConfig + "1256 0 0"}));
    EXPECT_TRUE(world_.keyboard.Sent().empty());

    core_->OnTimer(kTimerArrivalSettle);
    ASSERT_TRUE(WaitForReports(14));
    EXPECT_EQ(world_.keyboard.Sent(), FullSendOf(*world_.sharedRecord, {40}));
    EXPECT_EQ(Count("open feature"), 1);
}

TEST_F(KeyboardLinkTest, RefusedReportsGoAgainWithTheNextTickOrJob) {
    Started(true);
    world_.openWindows = {"Orvel"};
    // The key-function report of profile 1 is refused; its macro goes through.
    world_.keyboard.refuseNext = 1;
    ApplyMacroKey(1, 4);
    ASSERT_TRUE(log_.WaitFor(kConfig + "1256 0 0"));
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_TRUE(core_->owesReports());
    const SettingsRecord first = *world_.sharedRecord;

    // Refused again on the retry tick: still owed, and the next apply takes it along.
    world_.keyboard.refuseNext = 1;
    core_->OnTimer(kTimerForegroundWatch);
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_TRUE(core_->owesReports());
    ApplyMacroKey(3, 0);
    ASSERT_TRUE(WaitForReports(6));
    EXPECT_FALSE(core_->owesReports());
    const SettingsRecord& second = *world_.sharedRecord;
    EXPECT_EQ(world_.keyboard.Sent(),
              (Reports{EncodeKeyFunctions(first, 1), EncodeMacro(first, 1, 4),
                       EncodeKeyFunctions(first, 1), EncodeKeyFunctions(second, 1),
                       EncodeKeyFunctions(second, 3), EncodeMacro(second, 3, 0)}));

    // Nothing owed: the tick sends nothing.
    core_->OnTimer(kTimerForegroundWatch);
    EXPECT_TRUE(WaitForReports(6));
}

TEST_F(KeyboardLinkTest, ExitReportGivesUpOnABusyKeyboard) {
    Started(true);
    world_.keyboard.statusAnswers.assign(100, 3);  // busy for good
    EXPECT_TRUE(core_->Shutdown());
    Log folded = log_.Folded();
    ASSERT_GE(folded.size(), 7u);
    EXPECT_EQ(Log(folded.begin(), folded.begin() + 7),
              (Log{"set:10", "~100", "get", "~1000", "get", "~400", "kill 500"}));
}

TEST_F(KeyboardLinkTest, OsdThatDiesIsStartedAgainAtMostThreeTimesAMinuteAndToldNothing) {
    Started(true);
    core_->working().Modify([](SettingsRecord& r) { r.currentProfile = 2; });
    core_->OnProgramEnded("/agent/other", ProgramEnd::kDied);  // not ours to keep
    EXPECT_TRUE(log_.entries().empty());

    core_->OnProgramEnded("/agent/osd", ProgramEnd::kDied);
    EXPECT_EQ(log_.entries(), (Log{"start /agent/osd"}));
    // Its window answers: it is left to show the next notice that is due, and no other.
    world_.openWindows = {"Orvel_Gaming_Keyboard_OSD"};
    core_->OnTimer(kTimerOsdKeeper);
    EXPECT_EQ(log_.entries(), (Log{"start /agent/osd"}));

    for (int64_t at : {1000, 2000}) {
        world_.clock.now = at;
        core_->OnProgramEnded("/agent/osd", ProgramEnd::kDied);
    }
    world_.clock.now = 3000;
    log_.Clear();
    core_->OnProgramEnded("/agent/osd", ProgramEnd::kDied);  // the fourth within a minute
    EXPECT_EQ(log_.entries(), (Log{"timer 504 250"})) << "it waits";
    world_.clock.now = 59999;
    core_->OnTimer(kTimerOsdKeeper);
    EXPECT_EQ(Count("start /agent/osd"), 0);
    world_.clock.now = 60000;  // a minute after the first restart
    core_->OnTimer(kTimerOsdKeeper);
    EXPECT_EQ(log_.entries(), (Log{"timer 504 250", "start /agent/osd", "kill 504"}));

    log_.Clear();
    EXPECT_TRUE(core_->Shutdown());
    EXPECT_EQ(Count("end /agent/osd"), 1);
    core_->OnProgramEnded("/agent/osd", ProgramEnd::kDied);  // the end that shutdown brought about
    EXPECT_EQ(Count("start /agent/osd"), 0);
}

// Ended with success, osd was asked to end (kind 30 or WM_CLOSE from anyone): it stays ended,
// whether it was the first osd or a restarted one.
TEST_F(KeyboardLinkTest, OsdThatEndsOnRequestIsNotStartedAgain) {
    Started(true);
    core_->OnProgramEnded("/agent/osd", ProgramEnd::kCompleted);
    core_->OnTimer(kTimerOsdKeeper);
    EXPECT_TRUE(log_.entries().empty());

    core_->OnProgramEnded("/agent/osd", ProgramEnd::kDied);
    EXPECT_EQ(log_.entries(), (Log{"start /agent/osd"}));
    core_->OnProgramEnded("/agent/osd", ProgramEnd::kCompleted);
    world_.clock.now = 120000;
    core_->OnTimer(kTimerOsdKeeper);
    EXPECT_EQ(log_.entries(), (Log{"start /agent/osd"}));
}

TEST_F(KeyboardLinkTest, FailedSaveIsReportedToDebugOutputAndConfig) {
    Started(true);
    world_.writeError = ENOSPC;
    for (bool configOpen : {true, false}) {
        log_.Clear();
        world_.openWindows.clear();
        if (configOpen) world_.openWindows.insert("Orvel");
        ScopedDebugCapture debug;
        core_->OnDeviceEvent(kEventProfile, 6);  // a row that only saves
        Log expected{"write file"};
        if (configOpen) expected.push_back(kConfig + "1425 1 28");
        EXPECT_EQ(log_.entries(), expected);
        EXPECT_EQ(debug.text(),
                  "Tessel: could not save /agent/Config/Config.data: No space left on device\n");
    }
}

}  // namespace
}  // namespace orvel
