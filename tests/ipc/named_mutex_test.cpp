// SPDX-License-Identifier: MIT
#include "platform/named_mutex.h"

#include <gtest/gtest.h>

#include "tests/ipc/ipc_test_support.h"

namespace orvel {
namespace {

TEST(SingleInstance, HeldByALiveProcessAndFreedWhenItIsKilled) {
    testing::ScopedRuntimeDir runtime;
    testing::ChildProcess holder([](const auto& ready) {
        SingleInstance me = TryAcquireSingleInstance("Orvel_Gaming_Keyboard_MUTEX");
        if (me.attempt != LockAttempt::Acquired) return 1;
        ready();
        for (;;) pause();
    });
    ASSERT_TRUE(holder.WaitReady());
    EXPECT_EQ(TryAcquireSingleInstance("Orvel_Gaming_Keyboard_MUTEX").attempt,
              LockAttempt::HeldElsewhere);
    EXPECT_EQ(TryAcquireSingleInstance("Other_Name").attempt, LockAttempt::Acquired);

    holder.Kill();
    SingleInstance next = TryAcquireSingleInstance("Orvel_Gaming_Keyboard_MUTEX");
    EXPECT_EQ(next.attempt, LockAttempt::Acquired);
    // Released on destruction: the name is free again for the next start.
    next.lock.Release();
    EXPECT_EQ(TryAcquireSingleInstance("Orvel_Gaming_Keyboard_MUTEX").attempt,
              LockAttempt::Acquired);
}

TEST(SingleInstance, FailsWithoutAUsableRuntimeFolder) {
    testing::ScopedRuntimeDir runtime;
    // A file where the folder should be: nothing can be made safe there.
    std::filesystem::create_directories(runtime.folder().parent_path());
    FILE* f = fopen(runtime.folder().c_str(), "w");
    ASSERT_TRUE(f);
    fclose(f);
    EXPECT_EQ(TryAcquireSingleInstance("X").attempt, LockAttempt::Failed);
}

}  // namespace
}  // namespace orvel
