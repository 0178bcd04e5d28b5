// SPDX-License-Identifier: MIT
// Names in the runtime folder that hold something the programs did not make there (a link
// planted at a lock, block or endpoint name, a folder, a fifo): each is replaced, nothing is
// done through it, and it is not taken for a running program.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include <cstring>

#include "platform/endpoint.h"
#include "platform/named_mutex.h"
#include "platform/runtime_dir.h"
#include "platform/shared_block.h"
#include "tests/ipc/ipc_test_support.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

enum class Stranger { LinkToFile, DanglingLink, Folder, Fifo };

class ForeignNamesTest : public ::testing::TestWithParam<Stranger> {
  protected:
    // Puts the stranger at `name` inside the runtime folder. A link points at `victim_`,
    // outside the folder, which must come through untouched.
    void Plant(const std::string& name) {
        const fs::path at = runtime_.folder() / name;
        fs::create_directories(runtime_.folder());
        switch (GetParam()) {
            case Stranger::LinkToFile:
                std::ofstream(victim_) << "keep";
                fs::create_symlink(victim_, at);
                break;
            case Stranger::DanglingLink:
                fs::create_symlink(victim_, at);
                break;
            case Stranger::Folder:
                fs::create_directory(at);
                break;
            case Stranger::Fifo:
                ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
                break;
        }
    }
    void ExpectVictimUntouched() {
        if (GetParam() == Stranger::LinkToFile) {
            std::ifstream in(victim_);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(text, "keep");
        } else {
            EXPECT_FALSE(fs::exists(victim_));
        }
    }
    fs::file_type TypeAt(const std::string& name) {
        return fs::symlink_status(runtime_.folder() / name).type();
    }

    testing::ScopedRuntimeDir runtime_;
    fs::path victim_ = runtime_.folder().parent_path() / "victim";
};

TEST_P(ForeignNamesTest, SingleInstanceLock) {
    Plant("mutex.Orvel_Gaming_Keyboard_MUTEX");
    SingleInstance first = TryAcquireSingleInstance("Orvel_Gaming_Keyboard_MUTEX");
    EXPECT_EQ(first.attempt, LockAttempt::Acquired);
    EXPECT_EQ(TypeAt("mutex.Orvel_Gaming_Keyboard_MUTEX"), fs::file_type::regular);
    ExpectVictimUntouched();
    // The replacement is a lock like any other: a second instance is turned away.
    testing::ChildProcess second([](const auto&) {
        return TryAcquireSingleInstance("Orvel_Gaming_Keyboard_MUTEX").attempt ==
                       LockAttempt::HeldElsewhere
                   ? 0
                   : 1;
    });
    EXPECT_EQ(second.Wait(), 0);
}

TEST_P(ForeignNamesTest, EndpointNameAndItsLock) {
    Plant("win-title.Orvel");
    Plant("lock-win-title.Orvel");
    auto ep = Endpoint::Create("Orvel");
    ASSERT_TRUE(ep);
    EXPECT_EQ(TypeAt("win-title.Orvel"), fs::file_type::socket);
    EXPECT_EQ(TypeAt("lock-win-title.Orvel"), fs::file_type::regular);
    ASSERT_TRUE(PostMessageTo("Orvel", 1255, 1, 2));
    EXPECT_EQ(ep->Receive(), (std::vector<EndpointMessage>{{1255, 1, 2}}));
    ExpectVictimUntouched();
}

TEST_P(ForeignNamesTest, SharedBlock) {
    Plant("shm.Orvel_Gaming_Keyboard_Share_Data");
    EXPECT_FALSE(SharedBlock::Open("Orvel_Gaming_Keyboard_Share_Data", 64));
    auto block = SharedBlock::Create("Orvel_Gaming_Keyboard_Share_Data", 64);
    ASSERT_TRUE(block);
    EXPECT_EQ(TypeAt("shm.Orvel_Gaming_Keyboard_Share_Data"), fs::file_type::regular);
    EXPECT_TRUE(SharedBlock::Open("Orvel_Gaming_Keyboard_Share_Data", 64));
    ExpectVictimUntouched();
}

TEST_P(ForeignNamesTest, SimulatedKeyboardLock) {
    const fs::path kbdsim = fs::path(ORVEL_BUNDLE_DIR) / "kbdsim";
    Plant("kbdsim.lock");
    pid_t pid = fork();
    if (pid == 0) {
        execl(kbdsim.c_str(), "kbdsim", "serve", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The keyboard serves: its state can be asked for.
    bool serving = false;
    for (int i = 0; i < 200 && !serving; ++i) {
        usleep(20000);
        serving = system((kbdsim.string() + " state >/dev/null 2>&1").c_str()) == 0;
    }
    EXPECT_TRUE(serving);
    EXPECT_EQ(TypeAt("kbdsim.lock"), fs::file_type::regular);
    ExpectVictimUntouched();
    (void)!system((kbdsim.string() + " quit >/dev/null 2>&1").c_str());
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A file at the block's name that says it is a ready block of the right size but whose lock
// is not one of ours (a damaged file, another build's): the C library would abort or hang on
// it, so it is not opened, and the agent's side puts a fresh block in its place.
TEST(ForeignBlock, AHeaderWithAForeignLockIsNotUsed) {
    testing::ScopedRuntimeDir runtime;
    fs::create_directories(runtime.folder());
    const fs::path at = runtime.folder() / "shm.Orvel_Gaming_Keyboard_Share_Data";
    std::vector<unsigned char> bytes(128 + 64, 0xFF);
    const unsigned char header[] = {0x4C, 0x42, 0x52, 0x4F, 64, 0, 0, 0};  // ready, 64 bytes
    std::memcpy(bytes.data(), header, sizeof header);
    int holder = open(at.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(write(holder, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ASSERT_EQ(flock(holder, LOCK_SH), 0);  // someone still holds it

    SharedBlockOpen outcome{};
    EXPECT_FALSE(SharedBlock::Open("Orvel_Gaming_Keyboard_Share_Data", 64, &outcome));
    EXPECT_EQ(outcome, SharedBlockOpen::Unusable);
    auto block = SharedBlock::Create("Orvel_Gaming_Keyboard_Share_Data", 64);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Lock(), LockResult::Acquired);
    block->Unlock();
    EXPECT_TRUE(SharedBlock::Open("Orvel_Gaming_Keyboard_Share_Data", 64));
    close(holder);
}

std::string StrangerName(const ::testing::TestParamInfo<Stranger>& param) {
    const char* text[] = {"LinkToFile", "DanglingLink", "Folder", "Fifo"};
    return text[int(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Strangers, ForeignNamesTest,
                         ::testing::Values(Stranger::LinkToFile, Stranger::DanglingLink,
                                           Stranger::Folder, Stranger::Fifo),
                         StrangerName);

}  // namespace
}  // namespace orvel
