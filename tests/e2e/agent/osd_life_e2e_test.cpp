// SPDX-License-Identifier: MIT
// The osd beside its agent's life: it ends with the agent that started it, and a new agent
// ends an osd that no agent keeps and starts its own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "agent_harness.h"
#include "platform/process_table.h"

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;

TEST(OsdLife, NoOsdOutlivesItsAgentAndANewAgentReplacesAStaleOne) {
    AgentWorld world;
    world.InstallRealOsd();
    const auto osds = [&] { return world.RunningOsds(); };
    const auto osdAnswers = [&] {
        Process find = Process::Start(world.bundle() / "winmsg",
                                      {"find", "Orvel_Gaming_Keyboard_OSD"}, world.env(),
                                      world.bundle().parent_path() / "find.out");
        const auto status = find.Wait(5s);
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    };
    world.StartKeyboard();
    Process& first = world.StartAgent(true);
    ASSERT_TRUE(WaitUntil([&] { return osds().size() == 1 && osdAnswers(); }, 10s))
        << world.AgentOutput();
    EXPECT_EQ(osds()[0].parent, first.pid());
    first.Signal(SIGKILL);
    first.Wait(5s);
    EXPECT_TRUE(WaitUntil([&] { return osds().empty(); }, 5s)) << "osd outlived its agent";

    // Started by hand, as an older agent would have left it: it holds the notice window.
    Process stale = Process::Start(world.bundle() / "osd", {}, world.env(),
                                   world.bundle().parent_path() / "stale-osd.out");
    ASSERT_TRUE(WaitUntil(osdAnswers, 10s));
    Process& second = world.StartAgent(true);
    EXPECT_TRUE(stale.Wait(10s).has_value()) << "the stale osd was left running\n"
                                             << world.AgentOutput();
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto all = osds();
            return all.size() == 1 && all[0].parent == second.pid() && osdAnswers();
        },
        10s))
        << world.AgentOutput();
}

}  // namespace
}  // namespace orvel::e2e
