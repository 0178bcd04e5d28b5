// SPDX-License-Identifier: MIT
// The agent started under a file size limit smaller than what it writes at start-up (the
// shared block, the settings file): it keeps running, its writes fail, and nothing half-made
// is left behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "tests/e2e/agent/agent_harness.h"

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;

// Names of every file under `dir`, recursively.
std::vector<std::string> FilesUnder(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir, ec)) names.push_back(e.path().string());
    return names;
}

TEST(FileSizeLimitE2e, TheAgentSurvivesAWritePastTheLimitAndLeavesNoTemporaryFile) {
    const fs::path prlimit = "/usr/bin/prlimit";
    if (!fs::exists(prlimit)) GTEST_SKIP() << "prlimit (util-linux) is missing";
    AgentWorld world;
    auto env = world.env();
    env["DISPLAY"] = "";
    env["WAYLAND_DISPLAY"] = "";
    env["QT_QPA_PLATFORM"] = "";
    const fs::path out = world.bundle().parent_path() / "limited-agent.out";
    Process agent = Process::Start(prlimit, {"--fsize=4096", (world.bundle() / "Tessel").string()},
                                   env, out);
    WaitUntil([&] {
        return !agent.running() ||
               world.AgentOutput().find("shared block: could not be created") != std::string::npos;
    }, 20s);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(agent.running()) << world.AgentOutput();  // not ended by SIGXFSZ
    agent.Signal(SIGTERM);
    auto status = agent.Wait(10s);
    ASSERT_TRUE(status);
    EXPECT_FALSE(WIFSIGNALED(*status)) << WTERMSIG(*status);

    const fs::path root = world.bundle().parent_path();
    for (const std::string& name : FilesUnder(root)) {
        EXPECT_EQ(name.find(".new-"), std::string::npos) << name;
        EXPECT_EQ(name.find("Config.data."), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace orvel::e2e
