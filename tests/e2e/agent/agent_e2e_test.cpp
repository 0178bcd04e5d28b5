// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>

#include "agent/reports.h"
#include "agent_e2e_fixture.h"
#include "agent_harness.h"
#include "platform/window_messages.h"
#include "settings/change_flags.h"
#include "settings/record_defaults.h"
#include "settings/shared_channel.h"
#include "skin/language_module.h"

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(AgentE2eTest, FirstStartFullSendProfileEventAndClose) {
    StartAll(/*headless=*/true);
    auto expected = DefaultRecord();
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();
    EXPECT_EQ(world_.SetLines(), FullSend(*expected));

    // The first start wrote the default record.
    auto file = ReadFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(std::memcmp(file.get(), expected.get(), sizeof *file), 0);

    // Profile 3 chosen on the keyboard.
    ASSERT_TRUE(world_.Kbdsim({"event", "0x1000", "3"}));
    EXPECT_TRUE(world_.WaitForConfigMessage("1255 0 0"));
    EXPECT_TRUE(world_.WaitForOsdMessage("1324 40 131072"));
    EXPECT_TRUE(WaitUntil([&] {
        auto f = ReadFile();
        return f && f->currentProfile == 2;
    }));
    SharedChannel channel = OpenSharedChannel(notice_);
    auto block = ReadBlock(channel);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->currentProfile, 2);
    EXPECT_EQ(world_.SetLines().size(), 13u);  // nothing sent back to the keyboard

    // Closing: the exit report, then config and osd are closed.
    ASSERT_TRUE(world_.PostToAgent(16));
    auto status = world_.agent().Wait(20s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    Lines sets = world_.SetLines();
    ASSERT_EQ(sets.size(), 14u);
    EXPECT_EQ(sets.back(), "10 08 00 00 00 00 00 00");
    EXPECT_TRUE(world_.WaitForConfigMessage("16 0 0"));
    Lines config = world_.ConfigMessages();
    EXPECT_LT(IndexOf(config, "1042 0 0"), IndexOf(config, "16 0 0"));
    EXPECT_TRUE(world_.WaitForOsdMessage("16 0 0"));
    EXPECT_NE(world_.AgentOutput().find("headless"), std::string::npos);
}

TEST_F(AgentE2eTest, ApplyUnplugAndPlug) {
    StartAll(/*headless=*/false);
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();

    // config applies one changed key of profile 1: now a macro.
    SharedChannel channel = OpenSharedChannel(notice_);
    auto record = ReadBlock(channel);
    ASSERT_TRUE(record);
    KeyEntry& key = record->profiles[1].keys[4];
    key.functionKind = kKindMacro;
    key.functionGroup = kGroupMacro;
    key.macroRepeat = 2;
    key.displayName.assign(u"Burst");
    key.macroEvents[0] = {0x04, 1, 30};
    key.macroEvents[1] = {0x04, 2, 700};
    key.setMacroEventCount(2);
    record->keyChanged[1][4] = 1;
    ASSERT_EQ(WriteSharedBlock(channel, *record), SharedCopy::Copied);
    ASSERT_TRUE(world_.PostToAgent(1224, 0));
    ASSERT_TRUE(world_.WaitForConfigMessage("1256 0 0"));
    EXPECT_EQ(SetsFrom(13), (Lines{HexLine(EncodeKeyFunctions(*record, 1)),
                                   HexLine(EncodeMacro(*record, 1, 4))}));

    // Unplugged: config stays with its dialogs and hears that the keyboard is gone, and an
    // apply is answered at once.
    ASSERT_TRUE(world_.Kbdsim({"unplug"}));
    ASSERT_TRUE(world_.WaitForConfigMessage("1450 0 0"));
    Lines config = world_.ConfigMessages();
    EXPECT_EQ(std::count(config.begin(), config.end(), "1042 0 0"), 0);
    EXPECT_EQ(std::count(config.begin(), config.end(), "16 0 0"), 0);
    ASSERT_TRUE(world_.PostToAgent(1224, 0));
    EXPECT_TRUE(WaitUntil([&] {
        Lines m = world_.ConfigMessages();
        return std::count(m.begin(), m.end(), "1256 0 0") == 2;
    }));
    EXPECT_EQ(world_.SetLines().size(), 15u);

    // Plugged in again: after the settling pause, everything the agent holds, the macro too
    // (the keyboard may have been reset or be another one meanwhile).
    ASSERT_TRUE(world_.Kbdsim({"plug"}));
    ASSERT_TRUE(world_.WaitForSets(15 + 14)) << world_.AgentOutput();
    EXPECT_EQ(SetsFrom(15), FullSend(*record, {24}));

    world_.agent().Signal(SIGTERM);
    auto status = world_.agent().Wait(20s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(world_.SetLines().back(), "10 08 00 00 00 00 00 00");
}

TEST_F(AgentE2eTest, KilledDuringAFullSendStartsAgainAndSendsEverything) {
    StartAll(/*headless=*/true);
    ASSERT_TRUE(world_.WaitForSets(4)) << world_.AgentOutput();
    world_.agent().Signal(SIGKILL);
    ASSERT_TRUE(world_.agent().Wait(10s));
    std::size_t before = world_.SetLines().size();
    ASSERT_LT(before, 13u);

    world_.StartAgent(/*headless=*/true);
    ASSERT_TRUE(world_.WaitForSets(before + 13)) << world_.AgentOutput();
    EXPECT_EQ(SetsFrom(before), FullSend(*DefaultRecord()));
    EXPECT_TRUE(world_.agent().running());
}

TEST_F(AgentE2eTest, WithoutTheLibraryItRunsAndAnswersApplyAtOnce) {
    std::filesystem::remove(world_.bundle() / "featlink.so");
    world_.StartConfigStandIn();
    world_.StartAgent(/*headless=*/true);
    ASSERT_TRUE(WaitUntil([&] {
        return world_.AgentOutput().find("running without the keyboard") != std::string::npos;
    }));
    ASSERT_TRUE(WaitUntil([&] { return world_.PostToAgent(1224, 0); }));
    EXPECT_TRUE(world_.WaitForConfigMessage("1256 0 0"));

    // A second start with "1" asks the running agent to open config, and ends.
    Process second = Process::Start(world_.bundle() / "Tessel", {"1"}, world_.env(),
                                    world_.bundle() / "second.out");
    auto secondStatus = second.Wait(20s);
    ASSERT_TRUE(secondStatus);
    EXPECT_TRUE(WIFEXITED(*secondStatus) && WEXITSTATUS(*secondStatus) == 0);
    EXPECT_TRUE(world_.WaitForConfigMessage(std::to_string(WM_RAISE_WINDOW) + " 0 0"));
    EXPECT_TRUE(world_.agent().running());

    world_.agent().Signal(SIGINT);
    auto status = world_.agent().Wait(20s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// A display variable left over from another session names no server the agent can reach.
TEST_F(AgentE2eTest, DisplayThatDoesNotAnswerRunsWithoutAScreen) {
    world_.StartKeyboard();
    auto env = world_.env();
    env["DISPLAY"] = ":";  // no server can be reached under this name
    env["WAYLAND_DISPLAY"] = "";
    env["QT_QPA_PLATFORM"] = "";
    const fs::path root = world_.bundle().parent_path();
    Process agent = Process::Start(world_.bundle() / "Tessel", {}, env, root / "agent.out");
    ASSERT_TRUE(WaitUntil([&] { return !world_.SetLines().empty() || !agent.running(); }));
    ASSERT_TRUE(agent.running()) << world_.AgentOutput();
    agent.Signal(SIGTERM);
    auto status = agent.Wait(20s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << world_.AgentOutput();
    EXPECT_NE(world_.AgentOutput().find("running without a screen"), std::string::npos);
}

// The README's run command, stopped with Ctrl-C: the terminal's interrupt reaches every
// process of the command at once, and the keyboard must still be there for the agent's exit
// report.
TEST_F(AgentE2eTest, StartScriptStoppedByInterruptKeepsTheKeyboardForTheExitReport) {
    world_.StartOsdStandIn();
    const fs::path root = world_.bundle().parent_path();
    auto env = world_.env();
    env["ORVEL_KBDSIM_LOG"] = (root / "kbd.log").string();
    env["DISPLAY"] = "";
    env["WAYLAND_DISPLAY"] = "";
    // Its own session and process group, as a terminal gives a command.
    Process script =
        Process::Start("/usr/bin/setsid",
                       {"bash", std::string(ORVEL_SOURCE_DIR) + "/scripts/start-bundle.sh",
                        world_.bundle().string()},
                       env, root / "script.out");
    ASSERT_TRUE(world_.WaitForSets(1)) << world_.AgentOutput();
    ASSERT_EQ(kill(-script.pid(), SIGINT), 0);
    auto status = script.Wait(20s);
    // Whatever the script left behind.
    kill(-script.pid(), SIGKILL);
    world_.Kbdsim({"quit"});
    ASSERT_TRUE(status);
    Lines sets = world_.SetLines();
    EXPECT_NE(IndexOf(sets, "10 08 00 00 00 00 00 00"), sets.size()) << world_.AgentOutput();
    EXPECT_TRUE(world_.WaitForOsdMessage("16 0 0"));
}

}  // namespace
}  // namespace orvel::e2e
