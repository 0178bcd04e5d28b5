// SPDX-License-Identifier: MIT
#include "platform/spawn.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/endpoint.h"
#include "tests/ipc/ipc_test_support.h"

namespace orvel {
namespace {

const std::filesystem::path kWinmsg = std::filesystem::path(ORVEL_BUNDLE_DIR) / "winmsg";

// The process state letter from /proc, or 0 once the process is gone (reaped).
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    auto close = line.rfind(')');
    return close + 2 < line.size() ? line[close + 2] : 0;
}

TEST(Spawn, ArgumentsReachTheProgramVerbatimAndNoZombieStays) {
    testing::ScopedRuntimeDir runtime;
    // Shell syntax in an argument must stay plain text.
    const std::string title = "a b; $(touch x) `y` *";
    auto ep = Endpoint::Create(title);
    ASSERT_TRUE(ep);
    pid_t pid = -1;
    ASSERT_TRUE(SpawnProgram(kWinmsg, {"post", title, "1224", "0x10", "-3"}, &pid));
    ASSERT_TRUE(testing::WaitReadable(ep->fd()));
    EXPECT_EQ(ep->Receive(), (std::vector<EndpointMessage>{{1224, 16, -3}}));

    // The program has ended; the spawner reaps it, so it does not linger as a zombie. The
    // loop only bounds a broken run.
    char state = ProcessState(pid);
    for (int i = 0; i < 2000 && state != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state = ProcessState(pid);
    }
    EXPECT_EQ(state, 0) << "process " << pid << " still listed";
}

TEST(Spawn, AMissingProgramIsReportedAsNotStarted) {
    EXPECT_FALSE(SpawnProgram("/nonexistent/program"));
    EXPECT_FALSE(SpawnProgram(ORVEL_BUNDLE_DIR));  // a folder is not a program
}

TEST(Spawn, FindsProgramsOnPathOnly) {
    EXPECT_TRUE(FindProgramOnPath("sh"));
    EXPECT_FALSE(FindProgramOnPath("no-such-program-here"));
    EXPECT_FALSE(FindProgramOnPath("/bin/sh"));
    EXPECT_FALSE(FindProgramOnPath(""));
}

}  // namespace
}  // namespace orvel
