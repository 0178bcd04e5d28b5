// SPDX-License-Identifier: MIT
// Switches and applies that come faster than the keyboard takes them: what reaches the
// keyboard, how long the worker is held, and who is answered.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "agent/tessel_core.h"
#include "agent_fakes.h"
#include "settings/change_flags.h"
#include "settings/record_defaults.h"

namespace orvel {
namespace {

using testing::EventLog;
using testing::FakeWorld;
using Log = std::vector<std::string>;
using Reports = std::vector<std::vector<uint8_t>>;

const std::string kApplyDone = "post Orvel 1256 0 0";

// Holds the worker inside the keyboard's first report until opened.
class Gate {
  public:
    void Hold() {
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    void WaitHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool open_ = false;
};

class JobBurstTest : public ::testing::Test {
  protected:
    JobBurstTest() : world_(log_) {
        std::memset(world_.fileRecord.get(), 0, sizeof(SettingsRecord));
        MakeDefaultRecord(*world_.fileRecord, NoLanguageStrings());
        *world_.sharedRecord = *world_.fileRecord;
        core_ = std::make_unique<TesselCore>(world_.Services());
        world_.keyboard.present = true;
        world_.openWindows = {"Orvel"};
        EXPECT_TRUE(core_->Start(false));
        log_.Clear();
    }
    ~JobBurstTest() override { core_->Shutdown(); }

    // config's apply of one edit: key `k` (profile k / 20, key k % 20) types another key, and
    // only that key is flagged, as config clears its flags after every apply.
    void ApplyKey(int k) {
        SettingsRecord& r = *world_.sharedRecord;
        KeyEntry& key = r.profiles[k / 20].keys[k % 20];
        key.functionKind = 2;
        key.keyCode1 = uint16_t(0x04 + k % 26);
        ClearChangeFlags(r);
        r.keyChanged[k / 20][k % 20] = 1;
        core_->OnApplyAllSetting(0);
    }
    void Select(int profile) {
        world_.sharedRecord->currentProfile = profile;
        core_->OnApplyAllSetting(3);
    }
    void WaitIdle() {
        while (!core_->workerIdle()) std::this_thread::yield();
    }
    int Count(const std::string& entry) {
        Log e = log_.entries();
        return int(std::count(e.begin(), e.end(), entry));
    }

    EventLog log_;
    FakeWorld world_;
    std::unique_ptr<TesselCore> core_;
};

TEST_F(JobBurstTest, SelectionIsTheSelectReportAloneWaitedForAsEveryReport) {
    for (bool fromConfig : {true, false}) {
        log_.Clear();
        if (fromConfig) {
            Select(4);
        } else {
            core_->SwitchProfile(2);  // the foreground watcher's switch
        }
        WaitIdle();
        Log worker;
        for (const auto& e : log_.Folded()) {
            if (e == "set:05" || e == "get" || e[0] == '~') worker.push_back(e);
        }
        EXPECT_EQ(worker, (Log{"set:05", "~100", "get"})) << "from config: " << fromConfig;
    }
    EXPECT_EQ(world_.keyboard.Sent(), (Reports{{0x05, 0x04, 0x04, 0x05}, {0x05, 0x04, 0x02, 0x05}}));
}

// 100 applies and 100 switches while the keyboard is busy with a send: one send of every
// edit and one select of the profile wanted last, and every apply answered after its send.
TEST_F(JobBurstTest, BurstEndsInOneSendOfEveryEditAndOneSelectOfTheLastProfile) {
    Gate gate;
    world_.keyboard.onSet = [&, first = true](uint8_t) mutable {
        if (std::exchange(first, false)) gate.Hold();
    };
    core_->OnTimer(kTimerInitialSync);  // the full send, held in its first report
    gate.WaitHeld();
    for (int i = 0; i < 100; ++i) {
        ApplyKey(i);
        Select((i * 3 + 1) % 5);
    }
    const int lastProfile = (99 * 3 + 1) % 5;
    EXPECT_EQ(Count(kApplyDone), 0) << "answered before anything was sent";
    const std::size_t fullSend = 13;
    gate.Open();
    WaitIdle();

    const SettingsRecord& last = *world_.sharedRecord;
    Reports expected;
    for (int p = 0; p < kProfileCount; ++p) expected.push_back(EncodeKeyFunctions(last, p));
    expected.push_back({0x05, 0x04, uint8_t(lastProfile), 0x05});
    const Reports sent = world_.keyboard.Sent();
    ASSERT_GE(sent.size(), fullSend);
    EXPECT_EQ(Reports(sent.begin() + fullSend, sent.end()), expected);
    EXPECT_EQ(Count(kApplyDone), 100);
    // Each answer comes after the send it answers.
    Log entries = log_.entries();
    const auto lastKeyFunctions = std::find(entries.rbegin(), entries.rend(), "set:08").base();
    EXPECT_EQ(std::find(entries.begin(), lastKeyFunctions, kApplyDone), lastKeyFunctions);
}

// An apply that comes while the send of earlier ones runs gets a send of its own, after it.
TEST_F(JobBurstTest, ApplyDuringASendIsSentAfterIt) {
    Gate gate;
    world_.keyboard.onSet = [&, first = true](uint8_t) mutable {
        if (std::exchange(first, false)) gate.Hold();
    };
    ApplyKey(0);
    gate.WaitHeld();
    ApplyKey(45);
    gate.Open();
    WaitIdle();
    const SettingsRecord& last = *world_.sharedRecord;
    EXPECT_EQ(world_.keyboard.Sent(),
              (Reports{EncodeKeyFunctions(last, 0), EncodeKeyFunctions(last, 2)}));
    EXPECT_EQ(Count(kApplyDone), 2);
}

// The keyboard leaves while applies wait behind a send: the worker drops them, and config is
// answered for each at once instead of keeping its buttons disabled.
TEST_F(JobBurstTest, AppliesThatWaitWhenTheKeyboardLeavesAreAnswered) {
    Gate gate;
    world_.keyboard.onSet = [&, first = true](uint8_t) mutable {
        if (std::exchange(first, false)) gate.Hold();
    };
    core_->OnTimer(kTimerInitialSync);
    gate.WaitHeld();
    ApplyKey(3);
    ApplyKey(4);
    core_->OnDevicePresenceMessage(0);
    EXPECT_EQ(Count(kApplyDone), 2);
    gate.Open();
    WaitIdle();
    EXPECT_EQ(Count(kApplyDone), 2);
    EXPECT_EQ(Count("set:08"), 0) << "the dropped applies sent nothing";
}

TEST_F(JobBurstTest, ShutdownDropsWaitingJobsAndTheExitReportIsTheLast) {
    Gate gate;
    world_.keyboard.onSet = [&, first = true](uint8_t) mutable {
        if (std::exchange(first, false)) gate.Hold();
    };
    core_->OnTimer(kTimerInitialSync);
    gate.WaitHeld();
    ApplyKey(3);
    Select(2);
    std::thread opener([&] {
        while (core_->flags().cancelSend == 0) std::this_thread::yield();
        gate.Open();
    });
    EXPECT_TRUE(core_->Shutdown());
    opener.join();
    Reports sent = world_.keyboard.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][0], 0x04);  // the sync-begin that was under way
    EXPECT_EQ(sent[1], (std::vector<uint8_t>{0x10, 0x08, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace orvel
