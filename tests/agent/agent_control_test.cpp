// SPDX-License-Identifier: MIT
// Requests from scripts and shortcuts: a profile chosen as on the keyboard, names and links
// changed as config's apply changes them, and every refusal leaving everything as it was.
#include "agent/agent_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "agent_fakes.h"
#include "settings/record_defaults.h"

namespace orvel {
namespace {

using testing::EventLog;
using testing::FakeWorld;
using Log = std::vector<std::string>;

const std::string kConfig = "post Orvel ";
const std::string kOsd = "post Orvel_Gaming_Keyboard_OSD ";

// Without the worker's reports, polls and sleeps, which interleave with the window thread's.
Log WindowThreadEntries(const Log& entries) {
    Log out;
    for (const auto& e : entries) {
        if (e.rfind("set:", 0) != 0 && e != "get" && e != "sleep 100") out.push_back(e);
    }
    return out;
}

class AgentControlTest : public ::testing::Test {
  protected:
    AgentControlTest() : world_(log_), core_(std::make_unique<TesselCore>(world_.Services())) {
        std::memset(world_.fileRecord.get(), 0, sizeof(SettingsRecord));
        MakeDefaultRecord(*world_.fileRecord, NoLanguageStrings());
        core_->SetProfileListener([this](int p) { announced_.push_back(p); });
    }
    ~AgentControlTest() override { core_->Shutdown(); }

    void Started(bool present = true, int profile = 0) {
        world_.fileRecord->currentProfile = profile;
        world_.keyboard.present = present;
        ASSERT_TRUE(core_->Start(false));
        world_.openWindows = {"Orvel", "Orvel_Gaming_Keyboard_OSD"};
        // Timer 502 is left alone: no full send runs beside the requests.
        log_.Clear();
    }
    bool WaitForSends(std::size_t reportsAfter) {
        for (int i = 0; i < 1000; ++i) {
            if (core_->flags().workerBusy == 0 && world_.keyboard.Sent().size() >= reportsAfter) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The file and the block as they were before a refused request, and nothing logged since.
    void ExpectUntouched(const SettingsRecord& file, const SettingsRecord& block) {
        EXPECT_EQ(std::memcmp(world_.fileRecord.get(), &file, sizeof file), 0);
        EXPECT_EQ(std::memcmp(world_.sharedRecord.get(), &block, sizeof block), 0);
        EXPECT_EQ(log_.entries(), Log{});
    }

    EventLog log_;
    FakeWorld world_;
    std::unique_ptr<TesselCore> core_;
    AgentControl control_{*core_};
    std::vector<int> announced_;
};

TEST_F(AgentControlTest, UseSelectsAsTheKeyboardDoesAndTellsTheKeyboard) {
    Started();
    const ControlReply reply = control_.Use(ProfileStep::kNumber, 2);
    EXPECT_EQ(reply.fault, ControlFault::kNone);
    EXPECT_EQ(reply.profile, 2);
    ASSERT_TRUE(WaitForSends(1));
    // What event 1000h with value 3 does, then the profile selection report.
    EXPECT_EQ(WindowThreadEntries(log_.entries()),
              (Log{"write shared", kConfig + "1255 0 0", kOsd + "1324 40 131072", "write file"}));
    EXPECT_EQ(world_.keyboard.Sent().at(0), (std::vector<uint8_t>{0x05, 0x04, 0x02, 0x05}));
    EXPECT_EQ(world_.fileRecord->currentProfile, 2);
    EXPECT_EQ(world_.sharedRecord->currentProfile, 2);
    EXPECT_EQ(announced_, std::vector<int>{2});
}

TEST_F(AgentControlTest, NextAndPreviousGoRound) {
    struct Case {
        int from;
        ProfileStep step;
        int to;
    };
    const Case cases[] = {{4, ProfileStep::kNext, 0},
                          {0, ProfileStep::kNext, 1},
                          {0, ProfileStep::kPrevious, 4},
                          {3, ProfileStep::kPrevious, 2}};
    Started();
    for (const Case& c : cases) {
        core_->working().Modify([&](SettingsRecord& r) { r.currentProfile = c.from; });
        EXPECT_EQ(control_.Use(c.step).profile, c.to) << c.from;
        EXPECT_EQ(world_.fileRecord->currentProfile, c.to) << c.from;
    }
}

TEST_F(AgentControlTest, UseRefusedChangesNothing) {
    Started(false, 1);
    const SettingsRecord file = *world_.fileRecord, block = *world_.sharedRecord;
    EXPECT_EQ(control_.Use(ProfileStep::kNumber, 2).fault, ControlFault::kNoKeyboard);
    EXPECT_EQ(control_.Use(ProfileStep::kNext).fault, ControlFault::kNoKeyboard);
    for (int index : {-1, 5}) {
        const ControlReply reply = control_.Use(ProfileStep::kNumber, index);
        EXPECT_EQ(reply.fault, ControlFault::kBadInput) << index;
        EXPECT_EQ(reply.profile, 1);
    }
    ExpectUntouched(file, block);
    EXPECT_TRUE(announced_.empty());
}

TEST_F(AgentControlTest, NamesAndLinksAreStoredAsConfigAppliesThem) {
    Started();
    EXPECT_EQ(control_.SetName(1, u"  Racing \t").fault, ControlFault::kNone);
    EXPECT_EQ(control_.SetLink(1, u" /usr/bin/xterm ").fault, ControlFault::kNone);
    EXPECT_EQ(log_.entries(), (Log{"write shared", "write file", kConfig + "1255 0 0",
                                   "write shared", "write file", kConfig + "1255 0 0"}));
    for (const SettingsRecord* r : {world_.fileRecord.get(), world_.sharedRecord.get()}) {
        EXPECT_EQ(r->profiles[1].profileName.str(), u"Racing");
        EXPECT_EQ(r->profiles[1].linkedProgram.str(), u"/usr/bin/xterm");
    }
    EXPECT_EQ(control_.SetLink(1, u"").fault, ControlFault::kNone);  // --none
    EXPECT_EQ(world_.fileRecord->profiles[1].linkedProgram.str(), u"");
    EXPECT_TRUE(world_.keyboard.Sent().empty());
    EXPECT_TRUE(announced_.empty());

    const AgentStatus status = control_.Status();
    EXPECT_TRUE(status.keyboardConnected);
    EXPECT_EQ(status.currentProfile, 0);
    EXPECT_EQ(status.profiles[1].name, u"Racing");
    EXPECT_FALSE(status.front.has_value());
}

TEST_F(AgentControlTest, LabelsAtTheirLimits) {
    struct Case {
        const char* what;
        bool name;
        int index;
        std::u16string text;
        ControlFault fault;
    };
    const Case cases[] = {
        {"name of 50", true, 0, std::u16string(50, u'n'), ControlFault::kNone},
        {"name of 51", true, 0, std::u16string(51, u'n'), ControlFault::kBadInput},
        {"name of 50 between blanks", true, 0, u" " + std::u16string(50, u'n') + u" ",
         ControlFault::kNone},
        {"name of profile 6", true, 5, u"x", ControlFault::kBadInput},
        {"link of 499", false, 3, std::u16string(499, u'l'), ControlFault::kNone},
        {"link of 500", false, 3, std::u16string(500, u'l'), ControlFault::kBadInput},
        {"link of profile 5", false, 4, u"/usr/bin/xterm", ControlFault::kBadInput},
        {"no link of profile 5", false, 4, u"", ControlFault::kNone},
        {"link of profile 0", false, -1, u"x", ControlFault::kBadInput},
    };
    Started(false);
    for (const Case& c : cases) {
        log_.Clear();
        const SettingsRecord file = *world_.fileRecord, block = *world_.sharedRecord;
        const ControlReply reply =
            c.name ? control_.SetName(c.index, c.text) : control_.SetLink(c.index, c.text);
        EXPECT_EQ(reply.fault, c.fault) << c.what;
        if (c.fault == ControlFault::kNone) {
            EXPECT_EQ(log_.entries().size(), 3u) << c.what;
        } else {
            EXPECT_FALSE(reply.message.empty()) << c.what;
            ExpectUntouched(file, block);
        }
    }
}

TEST_F(AgentControlTest, TheListenerHearsEveryChangeOfProfileOnce) {
    Started();
    core_->OnDeviceEventMessage(0x1000, 4);       // on the keyboard
    core_->OnDeviceEventMessage(0x1000, 0x3000);  // announced again, not changed
    core_->SwitchProfile(1);                      // the foreground watcher
    world_.sharedRecord->currentProfile = 4;      // config applied another profile
    core_->OnReloadShared();
    core_->OnReloadShared();
    EXPECT_EQ(announced_, (std::vector<int>{3, 1, 4}));
}

}  // namespace
}  // namespace orvel
