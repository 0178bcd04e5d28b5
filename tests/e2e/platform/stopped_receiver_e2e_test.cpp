// SPDX-License-Identifier: MIT
// A configuration window that stops reading (stopped with SIGSTOP, as a debugger or a frozen
// desktop would) while the keyboard reports events: the agent goes on at full speed and the
// window, once continued, receives every notice in order.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "tests/e2e/agent/agent_harness.h"

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

Lines ReadLines(const fs::path& file) {
    Lines lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::size_t CountOf(const Lines& lines, const std::string& prefix) {
    return std::size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(prefix, 0) == 0;
    }));
}

TEST(StoppedReceiverE2e, AStoppedConfigGetsEveryNoticeAndTheAgentDoesNotWaitForIt) {
    AgentWorld world;
    world.StartKeyboard();
    // Config's window, played by winmsg so that the test sees each message it receives.
    const fs::path configLog = world.bundle().parent_path() / "stopped-config.txt";
    Process config = Process::Start(world.bundle() / "winmsg", {"listen", "Orvel"}, world.env(),
                                    configLog);
    ASSERT_TRUE(WaitUntil([&] {
        Process find = Process::Start(world.bundle() / "winmsg", {"find", "Orvel"}, world.env(),
                                      "/dev/null");
        auto status = find.Wait(5s);
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }, 10s));
    world.StartOsdStandIn();
    world.StartAgent(/*headless=*/true);
    ASSERT_TRUE(world.WaitForSets(13)) << world.AgentOutput();
    const std::size_t before = ReadLines(configLog).size();
    const std::size_t osdBefore = CountOf(world.OsdMessages(), "1324 ");

    config.Signal(SIGSTOP);
    // 40 events: profile chosen on the keyboard (config is told 1255, osd shows a notice)
    // alternating with a stored value (config is told 1257).
    Lines expected;
    for (int i = 0; i < 40; ++i) {
        if (i % 2 == 0) {
            ASSERT_TRUE(world.Kbdsim({"event", "0x1000", std::to_string(i / 2 % 5 + 1)}));
            expected.push_back("1255 0 0");
        } else {
            ASSERT_TRUE(world.Kbdsim({"event", "0x3000", std::to_string(i)}));
            expected.push_back("1257 0 0");
        }
    }
    // The agent kept going: osd's 20 notices came while config was still stopped, within a
    // moment of the last event (a post that waited for config would hold each one back).
    const auto lastEvent = Clock::now();
    ASSERT_TRUE(WaitUntil([&] { return CountOf(world.OsdMessages(), "1324 ") == osdBefore + 20; },
                          10s))
        << world.AgentOutput();
    EXPECT_LT(Clock::now() - lastEvent, 5s);
    // Answers come at once too: an apply with nothing flagged ends straight away.
    EXPECT_TRUE(world.PostToAgent(1224, 0));
    EXPECT_EQ(ReadLines(configLog).size(), before);  // still stopped: nothing read

    config.Signal(SIGCONT);
    ASSERT_TRUE(WaitUntil([&] { return ReadLines(configLog).size() >= before + 41; }, 10s))
        << ReadLines(configLog).size() - before;
    Lines got = ReadLines(configLog);
    got.erase(got.begin(), got.begin() + long(before));
    expected.push_back("1256 0 0");
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace orvel::e2e
