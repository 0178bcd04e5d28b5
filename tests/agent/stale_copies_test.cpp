// SPDX-License-Identifier: MIT
// Which osd copies a new agent ends: those of its user and runtime folder that no live agent
// keeps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/stale_copies.h"

namespace orvel {
namespace {

constexpr pid_t kSelf = 500;
constexpr uid_t kUser = 1000;
const std::string kRun = "/run/user/1000";

StaleCopyQuery Query() {
    return {kSelf, kUser, "/opt/orvel/Tessel", "/opt/orvel/osd", kRun};
}

TEST(StaleCopies, EndsOnlyTheOsdsOfThisUserAndRuntimeFolderThatNoLiveAgentKeeps) {
    const std::vector<ProcessEntry> table = {
        {kSelf, 1, kUser, "/opt/orvel/Tessel", kRun},
        {600, 700, kUser, "/opt/orvel/Tessel", std::string("/tmp/other-world")},  // a live agent
        {10, 1, kUser, "/opt/orvel/osd", kRun},          // its agent died: reparented to init
        {11, 4242, kUser, "/opt/orvel/osd", kRun},       // its parent is a shell, not an agent
        {12, kSelf, kUser, "/opt/orvel/osd", kRun},      // ours
        {13, 600, kUser, "/opt/orvel/osd", kRun},        // another live agent's
        {14, 1, 1001, "/opt/orvel/osd", kRun},           // another user's
        {15, 1, kUser, "/opt/orvel/osd", std::string("/tmp/other-world")},  // another world
        {16, 1, kUser, "/opt/orvel/osd", std::nullopt},  // started without a runtime folder
        {17, 1, kUser, "/usr/bin/winmsg", kRun},         // a stand-in with the window's name
        {18, 1, kUser, "/other/copy/osd", kRun},         // another copy's osd
        {19, 4242, kUser, "/usr/bin/bash", kRun},
    };
    EXPECT_EQ(StaleCopies(table, Query()), (std::vector<pid_t>{10, 11}));

    // Without a runtime folder of its own, the agent's world is every other such one.
    StaleCopyQuery bare = Query();
    bare.runtimeDir.reset();
    EXPECT_EQ(StaleCopies(table, bare), (std::vector<pid_t>{16}));
}

TEST(StaleCopies, AParentThatIsNoAgentAnyMoreDoesNotKeepItsOsd) {
    // The pid of a dead agent taken by another program.
    const std::vector<ProcessEntry> table = {
        {kSelf, 1, kUser, "/opt/orvel/Tessel", kRun},
        {600, 1, kUser, "/usr/bin/sleep", kRun},
        {20, 600, kUser, "/opt/orvel/osd", kRun},
    };
    EXPECT_EQ(StaleCopies(table, Query()), (std::vector<pid_t>{20}));
}

}  // namespace
}  // namespace orvel
