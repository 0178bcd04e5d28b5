// SPDX-License-Identifier: MIT
// The agent against a keyboard that arrives late, comes and goes quickly or stays busy, and
// an osd that dies: real processes, each test in a world of its own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>

#include "agent/osd_keeper.h"
#include "agent_e2e_fixture.h"
#include "agent_harness.h"
#include "platform/endpoint.h"

namespace orvel::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// config's apply of a record in which key 4 of profile 1 became a macro.
std::unique_ptr<SettingsRecord> ApplyMacroKey(AgentWorld& world, SharedChannel& channel) {
    auto record = std::make_unique<SettingsRecord>();
    if (ReadSharedBlock(channel, *record) != SharedCopy::Copied) return nullptr;
    KeyEntry& key = record->profiles[1].keys[4];
    key.functionKind = kKindMacro;
    key.functionGroup = kGroupMacro;
    key.macroRepeat = 2;
    key.displayName.assign(u"Burst");
    key.macroEvents[0] = {0x04, 1, 30};
    key.macroEvents[1] = {0x04, 2, 700};
    key.setMacroEventCount(2);
    record->keyChanged[1][4] = 1;
    if (WriteSharedBlock(channel, *record) != SharedCopy::Copied) return nullptr;
    if (!world.PostToAgent(WM_APPLY_SETTINGS, 0)) return nullptr;
    return record;
}

std::size_t CountPrefix(const Lines& lines, const std::string& prefix) {
    return std::size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(prefix, 0) == 0;
    }));
}

TEST_F(AgentE2eTest, KeyboardStartedAfterTheAgentGetsTheWholeState) {
    world_.StartAgent(/*headless=*/true);
    ASSERT_TRUE(WaitUntil([&] { return ReadFile() != nullptr; }, 10s)) << world_.AgentOutput();
    std::this_thread::sleep_for(5s);
    world_.StartKeyboard();
    ASSERT_TRUE(world_.WaitForSets(13, 20s)) << world_.AgentOutput();
    EXPECT_EQ(world_.SetLines(), FullSend(*DefaultRecord()));
    auto state = world_.KbdsimText({"state"});
    ASSERT_TRUE(state);
    EXPECT_EQ(state->find("not received"), std::string::npos) << *state;
    EXPECT_NE(state->find("link state: 01"), std::string::npos) << *state;
}

TEST_F(AgentE2eTest, AppliedEditsReachAKeyboardThatStartsAgain) {
    StartAll(/*headless=*/true);
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();
    SharedChannel channel = OpenSharedChannel(notice_);
    auto record = ApplyMacroKey(world_, channel);
    ASSERT_TRUE(record);
    ASSERT_TRUE(world_.WaitForConfigMessage("1256 0 0"));
    auto before = world_.KbdsimText({"state", "--json"});
    ASSERT_TRUE(before);

    // A keyboard that starts afresh holds nothing until the agent has sent it everything.
    ASSERT_TRUE(world_.Kbdsim({"quit"}));
    const std::size_t sent = world_.SetLines().size();
    world_.StartKeyboard();
    ASSERT_TRUE(world_.WaitForSets(sent + 14, 20s)) << world_.AgentOutput();
    EXPECT_EQ(SetsFrom(sent), FullSend(*record, {24}));
    auto after = world_.KbdsimText({"state", "--json"});
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *before);
}

TEST_F(AgentE2eTest, ReportTheKeyboardRefusedIsSentAgain) {
    StartAll(/*headless=*/true);
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();
    ASSERT_TRUE(WaitUntil([&] { return world_.KeyboardLog().back() == "GET 04 01 00"; }));
    ASSERT_TRUE(world_.Kbdsim({"refuse", "1"}));
    SharedChannel channel = OpenSharedChannel(notice_);
    auto record = ApplyMacroKey(world_, channel);
    ASSERT_TRUE(record);
    // Refused, then its macro, then the refused one again on the next tick (every 2 s).
    ASSERT_TRUE(world_.WaitForSets(16, 10s)) << world_.AgentOutput();
    EXPECT_EQ(SetsFrom(13), (Lines{HexLine(EncodeKeyFunctions(*record, 1)),
                                   HexLine(EncodeMacro(*record, 1, 4)),
                                   HexLine(EncodeKeyFunctions(*record, 1))}));
    auto state = world_.KbdsimText({"state"});
    ASSERT_TRUE(state);
    EXPECT_NE(state->find("macro slot 25"), std::string::npos) << *state;
}

TEST_F(AgentE2eTest, QuickPlugCyclesEndInOneFullSendAndTheAgentKeepsAnswering) {
    StartAll(/*headless=*/true);
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();
    int refused = 0;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(world_.Kbdsim({"unplug"}));
        std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(world_.Kbdsim({"plug"}));
        std::this_thread::sleep_for(50ms);
        // A post from another program gets through in every cycle.
        if (!world_.PostToAgent(WM_RELOAD_SHARED_A)) ++refused;
    }
    const auto lastArrival = Clock::now();
    EXPECT_EQ(refused, 0);

    ASSERT_TRUE(world_.Kbdsim({"event", "0x1000", "3"}));
    ASSERT_TRUE(WaitUntil(
        [&] {
            auto f = ReadFile();
            return f && f->currentProfile == 2;
        },
        18s));
    EXPECT_LT(Clock::now() - lastArrival, 18s) << "stored within 10 s of the settling";
    // The send after the cycles: exactly one, once the last arrival settled.
    ASSERT_TRUE(world_.WaitForSets(26, 20s)) << world_.AgentOutput();
    std::this_thread::sleep_for(1s);
    Lines after = SetsFrom(13);
    auto expected = DefaultRecord();
    expected->currentProfile = 2;
    EXPECT_EQ(CountPrefix(after, "04 "), 1u);
    EXPECT_EQ(after, FullSend(*expected));
    EXPECT_TRUE(world_.WaitForConfigMessage("1255 0 0"));
}

std::size_t ProfileNotices(const AgentWorld& world) {
    return CountPrefix(world.OsdMessages(), "1324 40 ");
}

TEST_F(AgentE2eTest, OsdThatDiesIsStartedAgainAndShowsNothingUntilANoticeIsDue) {
    world_.InstallOsdProgram();
    world_.StartKeyboard();
    world_.StartAgent(/*headless=*/true);
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();
    std::optional<pid_t> first, second;
    ASSERT_TRUE(WaitUntil([&] { return (first = world_.OsdProgramPid()).has_value(); }, 10s));
    const std::size_t noticesBefore = ProfileNotices(world_);

    kill(*first, SIGKILL);
    const auto killed = Clock::now();
    ASSERT_TRUE(WaitUntil(
        [&] {
            second = world_.OsdProgramPid();
            return second && *second != *first;
        },
        5s))
        << world_.AgentOutput();
    EXPECT_LT(Clock::now() - killed, 3s);
    ASSERT_TRUE(WaitUntil([] { return FindWindowByTitle(kOsdWindowTitle).has_value(); }, 5s));
    // Well past the keeper's ticks: the new osd has been told nothing.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(ProfileNotices(world_), noticesBefore) << "a profile notice nobody asked for";

    // The next notice that is due reaches it: profile 3 chosen on the keyboard.
    ASSERT_TRUE(world_.Kbdsim({"event", "0x1000", "3"}));
    EXPECT_TRUE(world_.WaitForOsdMessage("1324 40 131072")) << world_.AgentOutput();

    // Shutdown ends it too.
    world_.agent().Signal(SIGTERM);
    ASSERT_TRUE(world_.agent().Wait(5s));
    EXPECT_TRUE(WaitUntil([&] { return !world_.OsdProgramPid(); }, 3s));
}

// The user's ways of ending osd, kind 30 and WM_CLOSE: it stays ended while the agent runs on.
TEST_F(AgentE2eTest, RealOsdAskedToEndStaysEnded) {
    const std::pair<uint32_t, uint64_t> requests[] = {{WM_OSD_COMMAND, 30}, {WM_CLOSE, 0}};
    for (auto [message, wParam] : requests) {
        SCOPED_TRACE(message);
        AgentWorld world;
        world.InstallRealOsd();
        world.StartKeyboard();
        world.StartAgent(/*headless=*/true);
        auto osdAnswers = [] { return FindWindowByClass(kOsdWindowClass).has_value(); };
        ASSERT_TRUE(WaitUntil(osdAnswers, 15s)) << world.AgentOutput();
        ASSERT_TRUE(PostMessageToClass(kOsdWindowClass, message, wParam, 0));
        ASSERT_TRUE(WaitUntil([&] { return !osdAnswers(); }, 5s)) << "osd did not end";
        std::this_thread::sleep_for(2s);
        EXPECT_FALSE(osdAnswers()) << "osd was started again\n" << world.AgentOutput();
        EXPECT_TRUE(world.agent().running());
    }
}

// How osd's process ended decides: a failed exit is a death, a clean exit a request.
TEST_F(AgentE2eTest, OsdIsStartedAgainAfterAFailedExitOnly) {
    struct Case {
        int status;
        std::size_t starts;  // in the first seconds: the first start and the allowed restarts
    };
    for (Case c : {Case{3, 1 + kOsdRestartsPerMinute}, Case{0, 1}}) {
        SCOPED_TRACE(c.status);
        AgentWorld world;
        world.InstallExitingOsd(c.status);
        world.StartAgent(/*headless=*/true);
        ASSERT_TRUE(WaitUntil([&] { return !world.OsdMessages().empty(); }, 10s))
            << world.AgentOutput();
        std::this_thread::sleep_for(2s);
        EXPECT_EQ(world.OsdMessages().size(), c.starts) << world.AgentOutput();
    }
}

TEST_F(AgentE2eTest, StopSignalInTheFirstSecondStillEndsOsd) {
    world_.InstallOsdProgram();
    world_.StartKeyboard();
    world_.StartAgent(/*headless=*/true);
    std::this_thread::sleep_for(300ms);
    world_.agent().Signal(SIGTERM);
    auto status = world_.agent().Wait(5s);
    ASSERT_TRUE(status) << world_.AgentOutput();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(WaitUntil([&] { return !world_.OsdProgramPid(); }, 2s)) << "osd left running";
}

TEST_F(AgentE2eTest, StopSignalWhileTheKeyboardStaysBusyEndsWithinThreeSeconds) {
    StartAll(/*headless=*/true);
    // The first send is over once its last report's poll was answered "done".
    ASSERT_TRUE(WaitUntil([&] {
        Lines log = world_.KeyboardLog();
        return world_.SetLines().size() == 13 && log.back() == "GET 04 01 00";
    })) << world_.AgentOutput();
    ASSERT_TRUE(world_.Kbdsim({"busy", "forever"}));
    SharedChannel channel = OpenSharedChannel(notice_);
    ASSERT_TRUE(ApplyMacroKey(world_, channel));
    ASSERT_TRUE(world_.WaitForSets(14));  // the worker now polls a keyboard that stays busy
    std::this_thread::sleep_for(500ms);

    const auto signalled = Clock::now();
    world_.agent().Signal(SIGTERM);
    auto status = world_.agent().Wait(5s);
    ASSERT_TRUE(status);
    EXPECT_LT(Clock::now() - signalled, 3s);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(world_.SetLines().back(), "10 08 00 00 00 00 00 00");
}

}  // namespace
}  // namespace orvel::e2e
