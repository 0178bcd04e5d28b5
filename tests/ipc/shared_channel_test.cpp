// SPDX-License-Identifier: MIT
#include "settings/shared_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime_dir.h"
#include "platform/window_messages.h"
#include "tests/ipc/ipc_test_support.h"

namespace orvel {
namespace {

using testing::ChildProcess;

std::unique_ptr<SettingsRecord> Filled(uint8_t byte) {
    auto r = std::make_unique<SettingsRecord>();
    std::memset(r.get(), byte, sizeof *r);
    return r;
}

bool AllBytes(const SettingsRecord& r, uint8_t byte) {
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    for (std::size_t i = 0; i < sizeof r; ++i)
        if (p[i] != byte) return false;
    return true;
}

class FakeLock : public ProcessLock {
  public:
    explicit FakeLock(LockResult r) : result(r) {}
    LockResult Lock() override {
        ++locks;
        return result;
    }
    void Unlock() override { ++unlocks; }
    LockResult result;
    int locks = 0, unlocks = 0;
};

struct CountingNotice : MapViewFailureNotice {
    void ShowMapViewFailed() override { ++shown; }
    void ShowAgentOfAnotherVersion(const std::string& version) override {
        otherVersions.push_back(version);
    }
    int shown = 0;
    std::vector<std::string> otherVersions;
};

TEST(SharedChannelCopies, EveryLockOutcome) {
    struct Case {
        const char* what;
        bool lock;
        LockResult result;
        std::size_t viewSize;
        SharedCopy expected;
    } cases[] = {
        {"acquired", true, LockResult::Acquired, sizeof(SettingsRecord), SharedCopy::Copied},
        {"abandoned", true, LockResult::Abandoned, sizeof(SettingsRecord), SharedCopy::Abandoned},
        {"wait failed", true, LockResult::Failed, sizeof(SettingsRecord), SharedCopy::LockFailed},
        {"no lock", false, LockResult::Acquired, sizeof(SettingsRecord), SharedCopy::NoLock},
        {"no view", true, LockResult::Acquired, 0, SharedCopy::NoView},
        {"view too short", true, LockResult::Acquired, sizeof(SettingsRecord) - 1,
         SharedCopy::NoView},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::byte> block(sizeof(SettingsRecord), std::byte{0xBB});
        auto lock = c.lock ? std::make_shared<FakeLock>(c.result) : nullptr;
        SharedChannel channel(lock, std::span(block).first(c.viewSize));
        bool copies = c.expected == SharedCopy::Copied;

        auto record = Filled(0xAA);
        EXPECT_EQ(ReadSharedBlock(channel, *record), c.expected);
        EXPECT_TRUE(AllBytes(*record, copies ? 0xBB : 0xAA));

        auto edits = Filled(0xCC);
        EXPECT_EQ(WriteSharedBlock(channel, *edits), c.expected);
        EXPECT_EQ(block[0], copies ? std::byte{0xCC} : std::byte{0xBB});
        EXPECT_EQ(block.back(), copies ? std::byte{0xCC} : std::byte{0xBB});
        // The lock is waited for only with a view, and released exactly when it was acquired.
        if (lock) {
            EXPECT_EQ(lock->locks, c.viewSize >= sizeof(SettingsRecord) ? 2 : 0);
            EXPECT_EQ(lock->unlocks, copies ? 2 : 0);
        }
    }
}

class SharedChannelProcesses : public ::testing::Test {
  protected:
    std::filesystem::path BlockFile() const {
        return runtime_.folder() / RuntimeObjectFileName("shm", kShareDataName);
    }
    testing::ScopedRuntimeDir runtime_;
    CountingNotice notice_;
};

TEST_F(SharedChannelProcesses, ConfigSeesTheAgentsRecordAndTheAgentSeesTheEdits) {
    auto agentRecord = Filled(0x11);
    SharedChannel agent = CreateSharedChannel();
    ASSERT_TRUE(agent.hasView() && agent.hasLock());
    ASSERT_EQ(WriteSharedBlock(agent, *agentRecord), SharedCopy::Copied);
    struct stat st {};
    ASSERT_EQ(stat(BlockFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ChildProcess config([](const auto&) {
        CountingNotice notice;
        SharedChannel channel = OpenSharedChannel(notice);
        auto record = std::make_unique<SettingsRecord>();
        if (ReadSharedBlock(channel, *record) != SharedCopy::Copied || !AllBytes(*record, 0x11))
            return 1;
        std::memset(record.get(), 0x22, sizeof *record);
        return WriteSharedBlock(channel, *record) == SharedCopy::Copied ? 0 : 2;
    });
    ASSERT_EQ(config.Wait(), 0);
    ASSERT_EQ(ReadSharedBlock(agent, *agentRecord), SharedCopy::Copied);
    EXPECT_TRUE(AllBytes(*agentRecord, 0x22));
    EXPECT_EQ(notice_.shown, 0);
}

TEST_F(SharedChannelProcesses, ALockAbandonedByAKilledHolderSkipsOneCopyOnly) {
    SharedChannel agent = CreateSharedChannel();
    ASSERT_EQ(WriteSharedBlock(agent, *Filled(0x11)), SharedCopy::Copied);
    ChildProcess holder([](const auto& ready) {
        auto block = SharedBlock::Open(kShareDataName, sizeof(SettingsRecord));
        if (!block || block->Lock() != LockResult::Acquired) return 1;
        std::memset(block->bytes().data(), 0x99, 100);  // killed halfway through a copy
        ready();
        for (;;) pause();
    });
    ASSERT_TRUE(holder.WaitReady());
    holder.Kill();

    auto record = Filled(0xAA);
    EXPECT_EQ(ReadSharedBlock(agent, *record), SharedCopy::Abandoned);
    EXPECT_TRUE(AllBytes(*record, 0xAA));  // that copy was skipped
    EXPECT_EQ(ReadSharedBlock(agent, *record), SharedCopy::Copied);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(record.get())[0], 0x99);
    EXPECT_EQ(WriteSharedBlock(agent, *Filled(0x33)), SharedCopy::Copied);
}

TEST_F(SharedChannelProcesses, WithoutAnAgentThereIsNoChannelAndNoMessage) {
    SharedChannel none = OpenSharedChannel(notice_);
    EXPECT_FALSE(none.hasView());
    auto record = Filled(0xAA);
    EXPECT_EQ(ReadSharedBlock(none, *record), SharedCopy::NoView);
    EXPECT_TRUE(AllBytes(*record, 0xAA));

    // An agent that ran and was killed leaves its block file, which nobody holds: still no
    // agent, and the file is cleared away.
    ChildProcess agent([](const auto& ready) {
        SharedChannel channel = CreateSharedChannel();
        if (!channel.hasView()) return 1;
        ready();
        for (;;) pause();
    });
    ASSERT_TRUE(agent.WaitReady());
    EXPECT_TRUE(std::filesystem::exists(BlockFile()));
    agent.Kill();
    EXPECT_FALSE(OpenSharedChannel(notice_).hasView());
    EXPECT_FALSE(std::filesystem::exists(BlockFile()));
    EXPECT_EQ(notice_.shown, 0);
}

TEST_F(SharedChannelProcesses, ANewAgentAfterAKilledOneSucceeds) {
    // The killed agent held the lock, and the configuration application still has the block.
    SharedChannel config;
    ChildProcess first([](const auto& ready) {
        auto block = SharedBlock::Create(kShareDataName, sizeof(SettingsRecord), OrvelVersion());
        if (!block) return 1;
        ready();  // block made
        if (block->Lock() != LockResult::Acquired) return 2;
        ready();  // lock held
        for (;;) pause();
    });
    ASSERT_TRUE(first.WaitReady());
    config = OpenSharedChannel(notice_);
    ASSERT_TRUE(config.hasView());
    ASSERT_TRUE(first.WaitReady());
    first.Kill();

    // The new agent re-uses the live block, so both programs keep talking through one block,
    // and its first publish is not lost to the lock the killed one left abandoned.
    SharedChannel agent = CreateSharedChannel();
    ASSERT_TRUE(agent.hasView());
    EXPECT_EQ(WriteSharedBlock(agent, *Filled(0x44)), SharedCopy::Copied);
    auto record = Filled(0);
    EXPECT_EQ(ReadSharedBlock(config, *record), SharedCopy::Copied);
    EXPECT_TRUE(AllBytes(*record, 0x44));

    // Killed with nobody left holding the block: the next agent makes a fresh one.
    config = SharedChannel();
    agent = SharedChannel();
    ChildProcess second([](const auto& ready) -> int {
        SharedChannel channel = CreateSharedChannel();
        ready();
        for (;;) pause();
    });
    ASSERT_TRUE(second.WaitReady());
    second.Kill();
    SharedChannel third = CreateSharedChannel();
    ASSERT_TRUE(third.hasView());
    EXPECT_EQ(ReadSharedBlock(third, *record), SharedCopy::Copied);
    EXPECT_TRUE(AllBytes(*record, 0));
}

TEST_F(SharedChannelProcesses, TheBlockGoesWithItsLastHolder) {
    auto agent = std::make_unique<SharedChannel>(CreateSharedChannel());
    auto config = std::make_unique<SharedChannel>(OpenSharedChannel(notice_));
    ASSERT_TRUE(config->hasView());
    agent.reset();
    EXPECT_TRUE(std::filesystem::exists(BlockFile()));  // the configuration application holds it
    config.reset();
    EXPECT_FALSE(std::filesystem::exists(BlockFile()));
}

TEST_F(SharedChannelProcesses, ABlockThatCannotBeMappedIsReportedOnce) {
    // Someone holds a block file of the wrong size (another build, a damaged file).
    std::filesystem::create_directories(runtime_.folder());
    { std::ofstream(BlockFile()) << "short"; }
    int holder = open(BlockFile().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_SH), 0);

    SharedChannel config = OpenSharedChannel(notice_);
    EXPECT_FALSE(config.hasView());
    EXPECT_EQ(notice_.shown, 1);
    auto record = Filled(0xAA);
    EXPECT_EQ(ReadSharedBlock(config, *record), SharedCopy::NoView);

    // The agent does not re-use such a block; it puts a good one in its place.
    SharedChannel agent = CreateSharedChannel();
    ASSERT_TRUE(agent.hasView());
    EXPECT_TRUE(OpenSharedChannel(notice_).hasView());
    EXPECT_EQ(notice_.shown, 1);
    close(holder);
}

// An upgrade under a running agent: the window of the new build leaves the old agent's block
// alone and is told the agent's version, and the new agent does not take over the block that
// a window of the old build still holds. A block of a build from before the stamp counts as
// another version.
TEST_F(SharedChannelProcesses, AgentAndWindowOfDifferentVersionsLeaveEachOthersRecordsAlone) {
    ChildProcess oldAgent([](const auto& ready) {
        SharedChannel channel = CreateSharedChannel("0.1");
        if (!channel.hasView() || WriteSharedBlock(channel, *Filled(0x11)) != SharedCopy::Copied)
            return 1;
        ready();
        for (;;) pause();
    });
    ASSERT_TRUE(oldAgent.WaitReady());
    SharedChannel newWindow = OpenSharedChannel(notice_, "0.2");
    EXPECT_FALSE(newWindow.hasView());
    EXPECT_EQ(notice_.otherVersions, std::vector<std::string>{"0.1"});
    EXPECT_EQ(notice_.shown, 0) << "no mapping failure";
    SharedChannel oldWindow = OpenSharedChannel(notice_, "0.1");
    ASSERT_TRUE(oldWindow.hasView()) << "a window of the agent's own version uses its block";
    oldAgent.Kill();

    SharedChannel newAgent = CreateSharedChannel("0.2");
    ASSERT_TRUE(newAgent.hasView());
    ASSERT_EQ(WriteSharedBlock(newAgent, *Filled(0x22)), SharedCopy::Copied);
    auto record = Filled(0);
    ASSERT_EQ(ReadSharedBlock(oldWindow, *record), SharedCopy::Copied);
    EXPECT_TRUE(AllBytes(*record, 0x11)) << "the old window's block is not the new agent's";
    SharedChannel restarted = OpenSharedChannel(notice_, "0.2");
    ASSERT_EQ(ReadSharedBlock(restarted, *record), SharedCopy::Copied);
    EXPECT_TRUE(AllBytes(*record, 0x22));
    EXPECT_EQ(notice_.otherVersions.size(), 1u);

    oldWindow = SharedChannel();
    newAgent = SharedChannel();
    restarted = SharedChannel();
    auto unstamped = SharedBlock::Create(kShareDataName, sizeof(SettingsRecord));
    ASSERT_TRUE(unstamped);
    EXPECT_FALSE(OpenSharedChannel(notice_, "0.2").hasView());
    EXPECT_EQ(notice_.otherVersions, (std::vector<std::string>{"0.1", ""}));
}

}  // namespace
}  // namespace orvel
