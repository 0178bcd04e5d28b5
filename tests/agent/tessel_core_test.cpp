// SPDX-License-Identifier: MIT
#include "agent/tessel_core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "agent_fakes.h"
#include "platform/debug_output.h"
#include "platform/window_messages.h"
#include "settings/change_flags.h"
#include "settings/record_defaults.h"

namespace orvel {
namespace {

using testing::EventLog;
using testing::FakeWorld;
using Log = std::vector<std::string>;

const std::string kConfig = "post Orvel ";

// The entries the window thread made: without the worker's reports, polls and 100 ms sleeps,
// which interleave with them.
Log WindowThreadEntries(const Log& entries) {
    Log out;
    for (const auto& e : entries) {
        if (e.rfind("set:", 0) != 0 && e != "get" && e != "sleep 100") out.push_back(e);
    }
    return out;
}
const std::string kOsd = "post Orvel_Gaming_Keyboard_OSD ";

class TesselCoreTest : public ::testing::Test {
  protected:
    TesselCoreTest() : world_(log_) {
        std::memset(world_.fileRecord.get(), 0, sizeof(SettingsRecord));
        MakeDefaultRecord(*world_.fileRecord, NoLanguageStrings());
        world_.fileRecord->keyChanged[0][0] = 1;  // left over in the file
        core_ = std::make_unique<TesselCore>(world_.Services());
    }
    ~TesselCoreTest() override { core_->Shutdown(); }

    // Started with the keyboard present (or not), the start-up entries cleared.
    void Started(bool present = true) {
        world_.keyboard.present = present;
        ASSERT_TRUE(core_->Start(false));
        log_.Clear();
    }
    SettingsRecord Working() { return *core_->working().Snapshot(); }

    EventLog log_;
    FakeWorld world_;
    std::unique_ptr<TesselCore> core_;
};

TEST_F(TesselCoreTest, StartUpOrderWithTheKeyboard) {
    world_.keyboard.present = true;
    ASSERT_TRUE(core_->Start(true));
    EXPECT_EQ(
        log_.entries(),
        (Log{"title", "load /agent/lan.dll", "load /agent/featlink.so", "read file", "share lock",
             "shared block", "write shared", "sleep 1000", "open monitor 1325 1326", "open feature",
             "timer 500 2000", "timer 502 200", "tray add", "customizer", "start /agent/osd"}));
    EXPECT_EQ(core_->flags().deviceState, kDevicePresent);
    // The block got the cleared flags; only the working copy asks for everything.
    EXPECT_EQ(world_.sharedRecord->keyChanged[0][0], 0);
    SettingsRecord w = Working();
    EXPECT_EQ(w.keyChanged[4][19], 1);
    EXPECT_EQ(w.profileSwitched, 1);
    EXPECT_EQ(w.keyMapChanged[2], 1);
}

TEST_F(TesselCoreTest, StartUpWithoutTheKeyboard) {
    world_.keyboard.present = false;
    ASSERT_TRUE(core_->Start(true));
    EXPECT_EQ(log_.entries(),
              (Log{"title", "load /agent/lan.dll", "load /agent/featlink.so", "read file",
                   "share lock", "shared block", "write shared", "sleep 1000",
                   "open monitor 1325 1326", "open feature", "start /agent/osd"}));
    EXPECT_EQ(core_->flags().deviceState, kDeviceNotOpened);
    EXPECT_EQ(Working().keyChanged[0][0], 0);
}

TEST_F(TesselCoreTest, StartUpWithoutTheLibraryRunsWithoutDeviceTraffic) {
    world_.libraryMissing = true;
    ScopedDebugCapture debug;
    ASSERT_TRUE(core_->Start(false));
    EXPECT_FALSE(core_->deviceUsable());
    EXPECT_NE(debug.text().find("featlink.so"), std::string::npos);
    EXPECT_EQ(log_.entries().back(), "start /agent/osd");
    EXPECT_EQ(core_->flags().deviceState, kDeviceNotOpened);
    // Arrival still runs its steps, but nothing reaches a device.
    log_.Clear();
    core_->OnDevicePresenceMessage(1);
    core_->OnTimer(kTimerArrivalSettle);
    EXPECT_EQ(WindowThreadEntries(log_.entries()),
              (Log{"timer 503 8000", "kill 503", "tray add", "timer 500 2000"}));
    EXPECT_TRUE(core_->Shutdown());
}

TEST_F(TesselCoreTest, ShareLockTakenStopsStartUp) {
    world_.shareLockTaken = true;
    EXPECT_FALSE(core_->Start(false));
    EXPECT_EQ(log_.entries(), (Log{"title", "load /agent/lan.dll", "load /agent/featlink.so",
                                   "read file", "share lock"}));
}

TEST_F(TesselCoreTest, FirstFullSendComesFromTimer502) {
    Started();
    core_->OnTimer(kTimerInitialSync);
    ASSERT_TRUE(log_.WaitFor("set:10"));
    ASSERT_TRUE(log_.WaitFor("get"));
    Log folded = log_.Folded();
    EXPECT_EQ(folded.front(), "kill 502");
    EXPECT_EQ(folded[1], "set:04");
    EXPECT_EQ(world_.keyboard.Sent().size(), 13u);
}

TEST_F(TesselCoreTest, ShutdownOrder) {
    Started();
    world_.openWindows = {"Orvel", "Orvel_Gaming_Keyboard_OSD"};
    EXPECT_TRUE(core_->Shutdown());
    EXPECT_EQ(log_.Folded(),
              (Log{kOsd + "16 0 0", "set:10", "~100", "get", "kill 500", "kill 502", "kill 503",
                   kConfig + "1042 0 0", kConfig + "16 0 0", "end /agent/osd",
                   "close monitor", "close feature", "unload featlink", "close shared",
                   "tray delete", "unload lan"}));
    EXPECT_EQ(world_.keyboard.Sent()[0], (std::vector<uint8_t>{0x10, 0x08, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TesselCoreTest, ShutdownCancelsARunningSend) {
    Started();
    // The worker stays in its first poll sleep until shutdown cancels the send.
    const auto windowThread = std::this_thread::get_id();
    world_.clock.onSleep = [&](int) {
        if (std::this_thread::get_id() == windowThread) return;
        for (int i = 0; i < 10000 && !core_->flags().cancelSend; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    core_->OnTimer(kTimerInitialSync);
    ASSERT_TRUE(log_.WaitFor("sleep 100"));
    EXPECT_TRUE(core_->Shutdown());
    EXPECT_EQ(core_->flags().workerBusy, 0);
    EXPECT_EQ(log_.entries().back(), "unload lan");
    // The sync whose poll was under way, then nothing more of the worker's send, and the
    // exit report last: the keyboard's last word is 00.
    std::vector<std::string> ids;
    for (const auto& r : world_.keyboard.Sent()) ids.push_back(testing::Hex(r.data(), 3));
    EXPECT_EQ(ids, (Log{"04 00 FF", "10 08 00"}));
}

TEST_F(TesselCoreTest, ApplyPostsJob1AndAnswersWhenSent) {
    Started();
    world_.openWindows = {"Orvel"};
    world_.sharedRecord->keyChanged[1][3] = 1;
    // The worker says its text just after it posts 1256, so the test waits for the text too.
    testing::EventLog said;
    ScopedDebugCapture debug([&said](std::string_view t) { said.Add(std::string(t)); });
    core_->OnApplyAllSetting(0);
    ASSERT_TRUE(log_.WaitFor(kConfig + "1256 0 0"));
    Log folded = log_.Folded();
    EXPECT_EQ(folded[0], "read shared");
    EXPECT_EQ(folded[1], "set:08");
    EXPECT_EQ(world_.keyboard.Sent()[0][2], 1);
    ASSERT_TRUE(said.WaitFor("Thread Send Enable OK/Apply Button\n"));
    EXPECT_EQ(said.entries(), (Log{"Thread Send Enable OK/Apply Button\n"}));
}

TEST_F(TesselCoreTest, ApplyWithWParam3SelectsTheProfileOnly) {
    Started();
    world_.sharedRecord->currentProfile = 4;
    world_.sharedRecord->keyChanged[1][3] = 1;
    core_->OnApplyAllSetting(3);
    ASSERT_TRUE(log_.WaitFor("get"));
    EXPECT_TRUE(core_->Shutdown());
    EXPECT_EQ(world_.keyboard.Sent()[0], (std::vector<uint8_t>{0x05, 0x04, 0x04, 0x05}));
}

TEST_F(TesselCoreTest, ApplyWithoutTheKeyboardAnswersAtOnce) {
    Started(false);
    struct Case {
        bool configOpen;
        std::string debug;
    } cases[] = {
        {true, "OnApplyAllSetting  Send Enable OK/Apply Button\n"},
        {false,
         "OnApplyAllSetting Don't find Yarro Option Dialog\n"
         "OnApplyAllSetting  Send Enable OK/Apply Button\n"},
    };
    for (const Case& c : cases) {
        log_.Clear();
        world_.openWindows.clear();
        if (c.configOpen) world_.openWindows.insert("Orvel");
        ScopedDebugCapture debug;
        core_->OnApplyAllSetting(0);
        Log expected{"read shared"};
        if (c.configOpen) expected.push_back(kConfig + "1256 0 0");
        EXPECT_EQ(log_.entries(), expected);
        EXPECT_EQ(debug.text(), c.debug);
    }
}

TEST_F(TesselCoreTest, ReloadMessagesCopyTheBlockOnly) {
    Started();
    world_.sharedRecord->currentProfile = 3;
    core_->OnReloadShared();
    EXPECT_EQ(log_.entries(), Log{"read shared"});
    EXPECT_EQ(Working().currentProfile, 3);
}

TEST_F(TesselCoreTest, ForegroundSwitchOnTimer500) {
    Started();
    world_.openWindows = {"Orvel", "Orvel_Gaming_Keyboard_OSD"};
    core_->OnTimer(kTimerForegroundWatch);
    EXPECT_EQ(log_.entries(), Log{"foreground tick 0"});  // nothing linked in front

    log_.Clear();
    world_.foregroundTarget = 3;
    core_->OnTimer(kTimerForegroundWatch);
    ASSERT_TRUE(log_.WaitFor("get"));
    EXPECT_EQ(
        WindowThreadEntries(log_.entries()),
        (Log{"foreground tick 0", "write shared", kConfig + "1255 0 0", kOsd + "1324 40 196608"}));
    EXPECT_EQ(world_.keyboard.Sent()[0], (std::vector<uint8_t>{0x05, 0x04, 0x03, 0x05}));
    EXPECT_EQ(world_.sharedRecord->currentProfile, 3);
    EXPECT_EQ(world_.fileRecord->currentProfile, 0);  // the file is not written
}

struct EventCase {
    const char* what;
    uint16_t code;
    uint16_t value;
    bool configOpen;
    Log log;
};

TEST_F(TesselCoreTest, EventTable) {
    Started();
    const Log publishSave = {"write shared", "write file"};
    const EventCase cases[] = {
        {"profile 3",
         0x1000,
         3,
         true,
         {"write shared", kConfig + "1255 0 0", kOsd + "1324 40 131072", "write file"}},
        {"profile unchanged",
         0x1000,
         0x3000,
         true,
         {"write shared", kConfig + "1255 0 0", kOsd + "1324 40 65536", "write file"}},
        {"profile 6", 0x1000, 6, true, {"write file"}},
        {"profile 0", 0x1000, 0, true, {"write file"}},
        {"2000h low byte 8",
         0x2000,
         0x0108,
         true,
         {"write shared", kConfig + "1257 0 0", "write file"}},
        {"2000h low byte 9", 0x2000, 9, true, {"write file"}},
        {"3000h", 0x3000, 0x1234, true, {"write shared", kConfig + "1257 0 0", "write file"}},
        {"9000h", 0x9000, 0xFF07, false, publishSave},
        {"A000h", 0xA000, 5, true, {"write file"}},
        {"4000h with config", 0x4000, 1, true, {"start osk"}},
        {"4000h without config", 0x4000, 1, false, {}},
        {"4000h 0101h", 0x4000, 0x0101, true, {}},
        {"show", 0x5000, 1, true, {"show"}},
        {"hide", 0x5000, 2, true, {"hide"}},
        {"5000h other", 0x5000, 3, true, {}},
        {"unknown", 0x6000, 1, true, {}},
    };
    for (const EventCase& c : cases) {
        world_.openWindows = {"Orvel_Gaming_Keyboard_OSD"};
        if (c.configOpen) world_.openWindows.insert("Orvel");
        core_->working().Modify([](SettingsRecord& r) { r.currentProfile = 1; });
        log_.Clear();
        core_->OnDeviceEventMessage(c.code, c.value);
        EXPECT_EQ(log_.entries(), c.log) << c.what;
    }
    EXPECT_TRUE(world_.keyboard.Sent().empty());  // events from the keyboard send nothing back
}

TEST_F(TesselCoreTest, StoredValuesReachBlockAndFile) {
    Started();
    core_->working().Modify([](SettingsRecord& r) { r.currentProfile = 1; });
    core_->OnDeviceEventMessage(0x2000, 0x0108);
    core_->OnDeviceEventMessage(0x3000, 0x1234);
    core_->OnDeviceEventMessage(0x9000, 0xFF07);
    core_->OnDeviceEventMessage(0x1000, 3);
    for (SettingsRecord* r : {world_.sharedRecord.get(), world_.fileRecord.get()}) {
        EXPECT_EQ(r->currentProfile, 2);
        EXPECT_EQ(r->profiles[1].deviceSetting2000, 7);
        EXPECT_EQ(r->profiles[1].deviceSetting3000(), 0x34);
        EXPECT_EQ(r->profiles[1].deviceSetting9000(), 0x07);
    }
    // Only the low 16 bits of lParam carry the value.
    core_->OnDeviceEventMessage(0x11000, 0x70001);
    EXPECT_EQ(Working().currentProfile, 0);
}

TEST_F(TesselCoreTest, DeviceValueWithADamagedProfileIndexOnlySaves) {
    Started();
    core_->working().Modify([](SettingsRecord& r) { r.currentProfile = 9; });
    core_->OnDeviceEventMessage(0x3000, 0x12);
    EXPECT_EQ(log_.entries(), Log{"write file"});
}

TEST_F(TesselCoreTest, RemovalThenArrival) {
    Started();
    world_.openWindows = {"Orvel"};
    core_->OnDevicePresenceMessage(0);
    EXPECT_EQ(core_->flags().deviceState, kDeviceRemoved);
    // Config stays open with its dialogs, and only hears that the keyboard has gone.
    EXPECT_EQ(log_.entries(),
              (Log{"close feature", "tray delete", "kill 500", kConfig + "1450 0 0"}));
    log_.Clear();
    core_->OnDevicePresenceMessage(0);  // removed already
    core_->OnDevicePresenceMessage(7);  // neither arrival nor removal
    EXPECT_TRUE(log_.entries().empty());

    core_->OnDevicePresenceMessage(1);
    EXPECT_EQ(log_.entries(), Log{"timer 503 8000"});  // the window thread does not wait
    core_->OnTimer(kTimerArrivalSettle);
    ASSERT_TRUE(log_.WaitFor("set:10"));
    ASSERT_TRUE(log_.WaitFor("get"));
    Log entries = log_.entries();
    EXPECT_EQ(WindowThreadEntries(entries),
              (Log{"timer 503 8000", "kill 503", "open feature", "tray add", "timer 500 2000",
                   kConfig + "1450 1 0"}));
    // The full send starts once the keyboard is open again.
    auto at = [&](const std::string& e) { return std::find(entries.begin(), entries.end(), e); };
    EXPECT_LT(at("open feature"), at("set:04"));
    EXPECT_EQ(world_.keyboard.Sent().size(), 13u);
    log_.Clear();
    core_->OnDevicePresenceMessage(1);  // present already
    EXPECT_TRUE(log_.entries().empty());
    core_->OnKeyboardStateQuery();  // config asks at its start
    EXPECT_EQ(log_.entries(), Log{kConfig + "1450 1 0"});
}

TEST_F(TesselCoreTest, JobsAreDroppedWithoutTheKeyboard) {
    Started(false);
    core_->OnTimer(kTimerInitialSync);
    EXPECT_TRUE(core_->Shutdown());
    // Only the exit report, which shutdown sends in any state.
    ASSERT_EQ(world_.keyboard.Sent().size(), 1u);
    EXPECT_EQ(world_.keyboard.Sent()[0][0], 0x10);
}

TEST_F(TesselCoreTest, RemovalWithoutConfigPostsNothing) {
    Started();
    core_->OnDevicePresenceMessage(0);
    EXPECT_EQ(log_.entries(), (Log{"close feature", "tray delete", "kill 500"}));
}

}  // namespace
}  // namespace orvel
