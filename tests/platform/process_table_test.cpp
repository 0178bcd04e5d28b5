// SPDX-License-Identifier: MIT
// The process table as /proc shows it, read back against what this process knows of a child
// of its own.

#include "platform/process_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace orvel {
namespace {

TEST(ProcessTable, ReadsItsOwnEntryAsTheProcessKnowsItself) {
    setenv("XDG_RUNTIME_DIR", "/tmp/orvel-process-table", 1);
    // The environment of /proc is the one the process started with: a child started now has it.
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    std::optional<ProcessEntry> entry;
    for (int i = 0; i < 200 && (!entry || entry->exe.filename() != "sleep"); ++i) {
        usleep(10000);
        entry = ReadProcess(child);
    }
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->parent, getpid());
    EXPECT_EQ(entry->uid, getuid());
    EXPECT_EQ(entry->exe, std::filesystem::canonical("/bin/sleep"));
    EXPECT_EQ(entry->runtimeDir, std::optional<std::string>("/tmp/orvel-process-table"));

    const auto table = ReadProcessTable(getuid());
    EXPECT_TRUE(std::any_of(table.begin(), table.end(), [&](const ProcessEntry& e) {
        return e.pid == child && e.parent == getpid();
    }));
    EXPECT_TRUE(AnyProcessRuns("sleep"));
    EXPECT_FALSE(AnyProcessRuns("no-such-program"));

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(ReadProcess(child));
}

TEST(ProcessTable, ItsParentRunningAnotherProgramIsNotWatched) {
    EXPECT_EQ(EndWithParent("/no/such/agent"), ParentWatch::OtherProgram);
}

}  // namespace
}  // namespace orvel
