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
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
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

enum class Stranger { LinkToFile, DanglingLink, Folder, FolderOfOurNames, Fifo };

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
            case Stranger::FolderOfOurNames:  // what a program of ours could have left in it
                fs::create_directories(at / "shm.Orvel_Gaming_Keyboard_Share_Data");
                std::ofstream(at / "mutex.Orvel_Gaming_Keyboard_MUTEX") << "";
                std::ofstream(at / "shm.Orvel_Gaming_Keyboard_Share_Data" / "win-title.Orvel")
                    << "";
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
    Plant("kbdsim.socket");
    Plant("kbdsim.socket.new");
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
    EXPECT_EQ(TypeAt("kbdsim.socket"), fs::file_type::socket);
    EXPECT_EQ(TypeAt("kbdsim.socket.new"), fs::file_type::not_found);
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

// A folder at a name of ours that holds something else may be someone's: it is left whole,
// and the object refuses, naming the path, instead of failing as if another program held it.
TEST(ForeignFolder, HoldingOtherFilesItIsNamedAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<bool()> attempt;  // true when the object was made
    } cases[] = {
        {"mutex.Orvel_Gaming_Keyboard_MUTEX",
         [] {
             auto got = TryAcquireSingleInstance("Orvel_Gaming_Keyboard_MUTEX").attempt;
             EXPECT_EQ(got, LockAttempt::InTheWay);
             return got == LockAttempt::Acquired;
         }},
        {"win-title.Orvel_Gaming_Keyboard_Tessel",
         [] {
             EndpointError error{};
             bool made = Endpoint::Create("Orvel_Gaming_Keyboard_Tessel", {}, &error) != nullptr;
             EXPECT_EQ(error, EndpointError::InTheWay);
             return made;
         }},
        {"lock-win-title.Orvel_Gaming_Keyboard_OSD",
         [] {
             EndpointError error{};
             bool made = Endpoint::Create("Orvel_Gaming_Keyboard_OSD", {}, &error) != nullptr;
             EXPECT_EQ(error, EndpointError::InTheWay);
             return made;
         }},
        {"shm.Orvel_Gaming_Keyboard_Share_Data",
         [] { return SharedBlock::Create("Orvel_Gaming_Keyboard_Share_Data", 64) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScopedRuntimeDir runtime;
        const fs::path at = runtime.folder() / c.name;
        fs::create_directories(at / "mutex.ours");
        std::ofstream(at / "mutex.ours" / "holiday.jpg") << "keep";
        EXPECT_FALSE(c.attempt());
        EXPECT_EQ(PathInTheWay(), at);
        std::ifstream kept(at / "mutex.ours" / "holiday.jpg");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    }
}

// kbdsim's sockets behind a folder that holds something else: it refuses, naming the path.
TEST(ForeignFolder, SimulatedKeyboardNamesThePathInTheWay) {
    const fs::path kbdsim = fs::path(ORVEL_BUNDLE_DIR) / "kbdsim";
    for (const char* name : {"kbdsim.socket", "kbdsim.socket.new"}) {
        SCOPED_TRACE(name);
        testing::ScopedRuntimeDir runtime;
        const fs::path at = runtime.folder() / name;
        fs::create_directories(at);
        std::ofstream(at / "notes.txt") << "keep";
        const fs::path out = runtime.folder().parent_path() / "kbdsim.out";
        const int status =
            system((kbdsim.string() + " serve >" + out.string() + " 2>&1").c_str());
        EXPECT_NE(status, 0);
        std::ifstream in(out);
        const std::string said(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(said.find(at.string() + " is in the way"), std::string::npos) << said;
        EXPECT_TRUE(fs::exists(at / "notes.txt"));
    }
}

// Names planted over and over while a program starts: each start ends with the lock and the
// endpoint, or refuses naming the path in the way; it never goes on without them.
TEST(ForeignRace, EveryStartIsSoundOrARefusalNamingThePath) {
    testing::ScopedRuntimeDir runtime;
    fs::create_directories(runtime.folder());
    const std::vector<fs::path> names = {runtime.folder() / "mutex.Orvel_Gaming_Keyboard_MUTEX",
                                         runtime.folder() / "win-title.Orvel_Gaming_Keyboard_Tessel",
                                         runtime.folder() / "lock-win-title.Orvel_Gaming_Keyboard_Tessel"};
    std::atomic<bool> stop{false};
    std::thread planter([&] {
        // Folders that hold a name of ours, as a program of ours could leave them, put back
        // every half millisecond: often enough to meet every start, not so often that no
        // start could ever get in between.
        while (!stop) {
            for (const fs::path& n : names) {
                mkdir(n.c_str(), 0700);
                mkdir((n / "mutex.inner").c_str(), 0700);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    int sound = 0;
    for (int start = 0; start < 50; ++start) {
        SingleInstance instance = TryAcquireSingleInstance("Orvel_Gaming_Keyboard_MUTEX");
        EXPECT_TRUE(instance.attempt == LockAttempt::Acquired ||
                    (instance.attempt == LockAttempt::InTheWay && !PathInTheWay().empty()))
            << start << " " << int(instance.attempt);
        if (instance.attempt != LockAttempt::Acquired) continue;
        EndpointError error{};
        auto ep = Endpoint::Create("Orvel_Gaming_Keyboard_Tessel", {}, &error);
        EXPECT_TRUE(ep || (error == EndpointError::InTheWay && !PathInTheWay().empty()))
            << start << " " << EndpointErrorText(error);
        if (ep) ++sound;
    }
    stop = true;
    planter.join();
    EXPECT_GT(sound, 0);
}

std::string StrangerName(const ::testing::TestParamInfo<Stranger>& param) {
    const char* text[] = {"LinkToFile", "DanglingLink", "Folder", "FolderOfOurNames", "Fifo"};
    return text[int(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Strangers, ForeignNamesTest,
                         ::testing::Values(Stranger::LinkToFile, Stranger::DanglingLink,
                                           Stranger::Folder, Stranger::FolderOfOurNames,
                                           Stranger::Fifo),
                         StrangerName);

}  // namespace
}  // namespace orvel
