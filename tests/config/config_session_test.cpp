// SPDX-License-Identifier: MIT
#include "config/core/config_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/window_messages.h"
#include "settings/change_flags.h"
#include "settings/profile_file.h"
#include "tests/config/config_fakes.h"

namespace orvel {
namespace {

using testing::SameBytes;
using testing::SessionFixture;
using OpenResult = SharedBlockPort::OpenResult;

class ConfigSessionTest : public ::testing::Test, public SessionFixture {};

// --- start-up ---

TEST_F(ConfigSessionTest, StartTakesTheAgentsBlockAndShowsItsProfile) {
    MacroLibrary saved;
    testing::AddMacro(saved, u"Jump");
    ASSERT_TRUE(SaveMacroLibrary(saved, macros.path));
    shared.block->currentProfile = 3;
    file.content->currentProfile = 1;
    session.Start();
    EXPECT_EQ(file.reads, 0);
    EXPECT_EQ(session.edit().currentProfile, 3);
    EXPECT_TRUE(SameBytes(&session.edit(), &session.committed(), sizeof(SettingsRecord)));
    EXPECT_EQ(view.checked, 3);
    EXPECT_EQ(view.pageRefreshes, 1);
    EXPECT_EQ(macros.library().size(), 1u) << "the macro library is loaded";
    EXPECT_EQ(dialogs.mapViewErrors, 0);
}

TEST_F(ConfigSessionTest, StartWithoutUsableBlockWorksFromTheFile) {
    for (OpenResult result : {OpenResult::kNoAgent, OpenResult::kViewFailed}) {
        SessionFixture f;
        f.shared.result = result;
        f.file.content->currentProfile = 2;
        f.session.Start();
        EXPECT_EQ(f.session.edit().currentProfile, 2);
        EXPECT_EQ(f.shared.reads, 0);
        EXPECT_EQ(f.dialogs.mapViewErrors, result == OpenResult::kViewFailed ? 1 : 0);
        // Without a view, applying never touches the block.
        f.session.ApplySettings(0);
        EXPECT_EQ(f.shared.writes, 0);
        EXPECT_EQ(f.file.writes, 1);
    }
}

// The agent kept running through an upgrade: the window says so, works from the file and tells
// that agent nothing, until an agent of its own version runs.
TEST_F(ConfigSessionTest, AgentOfAnotherVersionIsNamedAndLeftAlone) {
    shared.result = OpenResult::kOtherVersion;
    shared.version = "0.1";
    shared.block->currentProfile = 4;
    file.content->currentProfile = 2;
    session.Start();
    EXPECT_EQ(dialogs.otherVersionNotices, std::vector<std::string>{"0.1"});
    EXPECT_EQ(dialogs.mapViewErrors, 0);
    EXPECT_EQ(session.edit().currentProfile, 2) << "from the file";
    EXPECT_EQ(shared.reads, 0);
    EXPECT_EQ(agent.stateQueries, 0);

    session.SelectProfile(3);
    EXPECT_TRUE(session.OnMessage(WM_SETTINGS_CHANGED));
    EXPECT_EQ(session.edit().currentProfile, 3) << "the old agent's notice drops no edit";
    session.ApplySettings(0);
    EXPECT_TRUE(agent.posted.empty()) << "the old agent would save its own record";
    EXPECT_EQ(shared.writes, 0);
    EXPECT_EQ(file.content->currentProfile, 3);
    EXPECT_FALSE(session.busy());

    // The user restarts the agent: the next apply finds it and sends everything.
    shared.result = OpenResult::kMapped;
    session.ApplySettings(0);
    EXPECT_EQ(agent.posted, std::vector<uint32_t>{1});
    EXPECT_EQ(shared.block->currentProfile, 3);
    EXPECT_FALSE(session.agentOfAnotherVersion());
}

TEST_F(ConfigSessionTest, CurrentProfileOutsideTheRecordFallsBackToTheFirst) {
    shared.block->currentProfile = 9;
    session.Start();
    EXPECT_EQ(session.currentIndex(), 0);
    EXPECT_EQ(view.checked, 0);
    EXPECT_EQ(session.edit().currentProfile, 9) << "the record itself is left as it came";
}

// --- applying and the busy state ---

TEST_F(ConfigSessionTest, ApplyPublishesFlaggedEditsPostsAndStaysBusyUntilDone) {
    session.Start();
    session.SelectProfile(2);
    session.ApplySettings(0);

    EXPECT_EQ(shared.block->currentProfile, 2);
    EXPECT_EQ(shared.block->profileSwitched, 1) << "the agent sees the flags with the edits";
    EXPECT_EQ(shared.block->keyMapChanged[2], 0);
    EXPECT_EQ(agent.posted, std::vector<uint32_t>{0});
    EXPECT_EQ(session.edit().profileSwitched, 0) << "flags cleared after publishing";
    EXPECT_TRUE(SameBytes(&session.edit(), &session.committed(), sizeof(SettingsRecord)));
    EXPECT_TRUE(SameBytes(file.content.get(), &session.edit(), sizeof(SettingsRecord)));

    EXPECT_TRUE(session.busy());
    EXPECT_EQ(view.busyChanges, std::vector<bool>{true});
    session.OnApplyDone();
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(view.busyChanges, (std::vector<bool>{true, false}));
}

TEST_F(ConfigSessionTest, ApplyWithoutAgentSavesAndEndsBusyAtOnce) {
    session.Start();
    agent.running = false;
    session.SelectProfile(4);
    session.ApplySettings(0);
    EXPECT_TRUE(agent.posted.empty());
    EXPECT_EQ(file.content->currentProfile, 4);
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(view.busyChanges, (std::vector<bool>{true, false}));
}

TEST_F(ConfigSessionTest, AgentStartedAfterTheWindowGetsTheWholeRecordAtTheNextApply) {
    shared.result = OpenResult::kNoAgent;
    agent.running = false;
    session.Start();
    // The agent starts with a record of its own; the user edits and applies here.
    shared.result = OpenResult::kMapped;
    agent.running = true;
    shared.block->profiles[1].profileName.assign(u"the agent's own");
    session.SelectProfile(1);
    session.RenameProfile(1, u"Racing");
    session.ApplySettings(0);

    EXPECT_EQ(agent.posted, std::vector<uint32_t>{1}) << "told to send everything";
    EXPECT_EQ(shared.block->profiles[1].profileName.str(), u"Racing");
    EXPECT_EQ(shared.block->currentProfile, 1);
    EXPECT_EQ(shared.block->profileSwitched, 1);
    for (int p = 0; p < kProfileCount; ++p) {
        EXPECT_EQ(shared.block->keyMapChanged[p], 1) << p;
        EXPECT_EQ(shared.block->keyChanged[p][19], 1) << p;
    }
    EXPECT_EQ(agent.stateQueries, 1) << "the bar learns whether the keyboard is there";
    EXPECT_EQ(file.content->profiles[1].profileName.str(), u"Racing");

    // From now on the block is used as if the agent had been there from the start.
    session.OnApplyDone();
    session.SelectProfile(2);
    session.ApplySettings(0);
    EXPECT_EQ(agent.posted, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(shared.block->currentProfile, 2);
    EXPECT_EQ(shared.block->keyMapChanged[0], 0);
}

TEST_F(ConfigSessionTest, BusyEndsWhenTheAgentDiesButNotWhileItLives) {
    session.Start();
    session.ApplySettings(0);
    session.CheckAgent();
    EXPECT_TRUE(session.busy());
    agent.running = false;
    session.CheckAgent();
    EXPECT_FALSE(session.busy());
    session.OnApplyDone();  // a late answer changes nothing
    EXPECT_EQ(view.busyChanges, (std::vector<bool>{true, false}));
}

// A killed agent says nothing: the window finds it gone and from then on is as it is at a
// start without the agent, until an agent is found again at an apply.
TEST_F(ConfigSessionTest, AgentThatGoesLeavesTheWindowAsAtAStartWithoutIt) {
    session.Start();
    session.OnKeyboardState(true);
    session.CheckAgent();
    EXPECT_EQ(session.profileBar().stateText, u"S1254");
    EXPECT_EQ(shared.closes, 0);

    agent.running = false;
    shared.result = OpenResult::kNoAgent;
    const int barShows = view.barShows;
    session.CheckAgent();
    EXPECT_EQ(session.profileBar().stateText, u"S1256") << "Agent not running";
    EXPECT_GT(view.barShows, barShows);
    EXPECT_FALSE(session.hasSharedView());
    EXPECT_EQ(shared.closes, 1) << "the dead agent's block is let go";

    session.RenameProfile(0, u"Alone");
    session.ApplySettings(0);
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(shared.writes, 0);
    EXPECT_EQ(file.content->profiles[0].profileName.str(), u"Alone");
    EXPECT_TRUE(agent.posted.empty());

    // A new agent, found at the next apply, is told to send everything.
    agent.running = true;
    shared.result = OpenResult::kMapped;
    const int queries = agent.stateQueries;
    session.ApplySettings(0);
    EXPECT_EQ(agent.posted, std::vector<uint32_t>{1});
    EXPECT_EQ(shared.block->profiles[0].profileName.str(), u"Alone");
    EXPECT_EQ(agent.stateQueries, queries + 1);
    EXPECT_EQ(session.keyboardState(), KeyboardState::kUnknown);
}

TEST_F(ConfigSessionTest, OkAppliesThenCloses) {
    session.Start();
    session.SelectProfile(1);
    session.Ok();
    EXPECT_EQ(agent.posted, std::vector<uint32_t>{0});
    EXPECT_EQ(file.content->currentProfile, 1);
    EXPECT_EQ(view.closes, 1);
}

// A disk that is full when OK is pressed: the window stays open, the user makes room and
// presses OK again, which saves what the agent already holds and closes.
TEST_F(ConfigSessionTest, OkWhoseSaveFailsKeepsTheWindowOpenForAnotherOk) {
    session.Start();
    session.RenameProfile(0, u"Night drive");
    file.full = true;
    session.Ok();
    EXPECT_EQ(view.closes, 0);
    EXPECT_EQ(shared.block->profiles[0].profileName.str(), u"Night drive");  // the agent has it
    EXPECT_NE(file.content->profiles[0].profileName.str(), u"Night drive");
    session.OnApplyDone();
    file.full = false;
    session.Ok();
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(file.content->profiles[0].profileName.str(), u"Night drive");
    EXPECT_EQ(agent.posted, (std::vector<uint32_t>{0, 0}));
}

TEST_F(ConfigSessionTest, ProfileButtonThenCancelSavesAndSendsNothing) {
    session.Start();
    session.SelectProfile(3);
    EXPECT_EQ(view.checked, 3);
    EXPECT_EQ(view.pageRefreshes, 2);
    session.Cancel();
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(file.writes, 0);
    EXPECT_EQ(shared.writes, 0);
    EXPECT_TRUE(agent.posted.empty());
}

// --- restore and reset ---

TEST_F(ConfigSessionTest, RestoreAllDefaultsAsksFirst) {
    session.Start();
    dialogs.confirmAnswer = false;
    session.RestoreAllDefaults();
    EXPECT_EQ(dialogs.confirms, (std::vector<std::pair<int, int>>{{1027, 1026}}));
    EXPECT_EQ(session.edit().profiles[0].profileName.str(), u"Work");
    EXPECT_TRUE(agent.posted.empty());
}

TEST_F(ConfigSessionTest, RestoreAllDefaultsResetsEveryProfileAndSendsEverything) {
    shared.block->currentProfile = 3;
    shared.block->profiles[4].keyMap[7] = 0x04;
    session.Start();
    session.RestoreAllDefaults();

    for (int p = 0; p < kProfileCount; ++p) {
        tagPROFILE expected = shared.block->profiles[p];
        LoadProfileDefaults(expected, strings);
        EXPECT_TRUE(SameBytes(&session.edit().profiles[p], &expected, sizeof(tagPROFILE))) << p;
        EXPECT_EQ(session.edit().profiles[p].profileName.str(), u"") << p;
    }
    EXPECT_EQ(session.edit().profiles[4].keyMap[7], factoryKeyMap[7]);
    EXPECT_EQ(session.edit().currentProfile, 0);
    EXPECT_EQ(view.checked, 0);
    EXPECT_EQ(agent.posted, std::vector<uint32_t>{1});
    // Argument 1 keeps every mark: the whole record goes to the keyboard.
    EXPECT_EQ(shared.block->profileSwitched, 1);
    EXPECT_EQ(shared.block->keyChanged[2][5], 1);
    EXPECT_EQ(shared.block->keyMapChanged[1], 1);
}

TEST_F(ConfigSessionTest, ResetWithProfileTwoResetsTheFirstFourKeepingNames) {
    for (int p = 0; p < kProfileCount; ++p) {
        shared.block->profiles[p].keyMap[0] = 0x04;
        shared.block->profiles[p].keys[3].keyCode1 = 0x05;
    }
    session.Start();
    session.SelectProfile(1);
    session.ResetCurrentProfile();

    EXPECT_EQ(dialogs.confirms, (std::vector<std::pair<int, int>>{{1027, 1031}}));
    const char16_t* names[] = {u"Work", u"Play", u"Race", u"Fly"};
    auto factory = testing::NewRecord();
    MakeDefaultRecord(*factory, strings);
    for (int p = 0; p < 4; ++p) {
        tagPROFILE expected = factory->profiles[p];
        expected.profileName.assign(names[p]);
        EXPECT_TRUE(SameBytes(&session.edit().profiles[p], &expected, sizeof(tagPROFILE))) << p;
    }
    EXPECT_TRUE(
        SameBytes(&session.edit().profiles[4], &shared.block->profiles[4], sizeof(tagPROFILE)));
    // Flagged for the next apply, but nothing is sent or saved now.
    EXPECT_EQ(session.edit().keyMapChanged[0], 1);
    EXPECT_EQ(session.edit().keyMapChanged[4], 0);
    EXPECT_EQ(session.edit().keyChanged[1][19], 1) << "the current profile is marked whole";
    EXPECT_TRUE(agent.posted.empty());
    EXPECT_EQ(file.writes, 0);
    EXPECT_EQ(shared.writes, 0);
}

TEST_F(ConfigSessionTest, ResetWithTheLastProfileResetsItAlone) {
    for (int p = 0; p < kProfileCount; ++p) shared.block->profiles[p].keyMap[0] = 0x04;
    session.Start();
    session.SelectProfile(4);
    session.ResetCurrentProfile();
    EXPECT_EQ(session.edit().profiles[4].keyMap[0], factoryKeyMap[0]);
    EXPECT_EQ(session.edit().profiles[4].profileName.str(), u"Spare");
    for (int p = 0; p < 4; ++p) EXPECT_EQ(session.edit().profiles[p].keyMap[0], 0x04) << p;
}

TEST_F(ConfigSessionTest, ResetOnlyTouchesProfilesSharingThePreset) {
    for (int p = 0; p < kProfileCount; ++p) shared.block->profiles[p].keyMap[0] = 0x04;
    shared.block->presetIndex[2] = 1;
    session.Start();
    session.ResetCurrentProfile();  // profile 1, preset 0
    EXPECT_EQ(session.edit().profiles[1].keyMap[0], factoryKeyMap[0]);
    EXPECT_EQ(session.edit().profiles[2].keyMap[0], 0x04);
}

TEST(CutAtCharacterBoundary, KeepsWholeCharacters) {
    std::u16string pair = u"\U0001F600";  // one character, two units
    struct Case {
        std::u16string in;
        std::size_t max;
        std::u16string out;
    } cases[] = {
        {u"abc", 249, u"abc"},
        {std::u16string(300, u'x'), 249, std::u16string(249, u'x')},
        {std::u16string(248, u'x') + pair, 249, std::u16string(248, u'x')},
        {std::u16string(247, u'x') + pair + u"y", 249, std::u16string(247, u'x') + pair},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutAtCharacterBoundary(c.in, c.max), c.out) << c.in.size();
}

TEST_F(ConfigSessionTest, ResetCutsAnOverlongNameWithoutSplittingACharacter) {
    // A file may hold a name that fills the field without a terminator.
    auto& name = shared.block->profiles[0].profileName;
    for (auto& unit : name.units) unit = u'n';
    name.units[247] = 0xD83D;
    name.units[248] = 0xDE00;
    session.Start();
    session.ResetCurrentProfile();
    std::u16string kept = session.edit().profiles[0].profileName.str();
    EXPECT_EQ(kept, std::u16string(247, u'n') + u"\U0001F600");
}

// --- the agent's notifications ---

TEST_F(ConfigSessionTest, SettingsChangedDiscardsUnappliedEdits) {
    session.Start();
    session.SelectProfile(2);
    session.editForTest().profiles[2].keyMap[5] = 0x04;
    shared.block->currentProfile = 4;
    session.OnSettingsChanged();
    EXPECT_TRUE(SameBytes(&session.edit(), shared.block.get(), sizeof(SettingsRecord)));
    EXPECT_TRUE(SameBytes(&session.committed(), shared.block.get(), sizeof(SettingsRecord)));
    EXPECT_EQ(view.checked, 4);
}

TEST_F(ConfigSessionTest, DeviceValueStoredChangesNothingAndChildDialogsAreClosed) {
    session.Start();
    shared.block->profiles[0].deviceSetting2000 = 77;
    session.OnDeviceValueStored();
    EXPECT_EQ(session.edit().profiles[0].deviceSetting2000, 0);
    EXPECT_EQ(shared.reads, 1);
    session.OnCloseChildDialogs();
    EXPECT_EQ(dialogs.childCloses, 1);
}

TEST_F(ConfigSessionTest, MessagesFromOtherPrograms) {
    session.Start();
    session.ApplySettings(0);
    shared.block->currentProfile = 2;
    EXPECT_TRUE(session.OnMessage(WM_SETTINGS_CHANGED));
    EXPECT_EQ(view.checked, 2);
    EXPECT_TRUE(session.OnMessage(WM_APPLY_DONE));
    EXPECT_FALSE(session.busy());
    EXPECT_TRUE(session.OnMessage(WM_CLOSE_CHILD_DIALOGS));
    EXPECT_EQ(dialogs.childCloses, 1);
    EXPECT_TRUE(session.OnMessage(WM_RAISE_WINDOW));
    EXPECT_EQ(view.raises, 1);
    EXPECT_TRUE(session.OnMessage(WM_CLOSE));
    EXPECT_EQ(view.closes, 1);
    EXPECT_FALSE(session.OnMessage(WM_APPLY_SETTINGS)) << "the agent's own message is not ours";
}

TEST_F(ConfigSessionTest, ClosingTheMacroManagerAnyWaySyncsMacroKeysAndRedrawsThem) {
    // However it ends, the library file already holds the manager's changes.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel or close");
        SessionFixture f;
        testing::MakeMacroKey(f.shared.block->profiles[0].keys[7], u"Gone");
        testing::MakeMacroKey(f.shared.block->profiles[3].keys[8], u"Gone");
        f.session.Start();
        f.view.keyRefreshes.clear();
        f.dialogs.macroManagerResult = ok;
        f.session.OpenMacroManager();
        EXPECT_EQ(f.session.edit().profiles[3].keys[8].functionKind, kKindFactory);
        EXPECT_EQ(f.session.edit().profiles[0].keys[7].functionKind, kKindFactory);
        EXPECT_EQ(f.session.edit().keyChanged[3][8], 1);
        EXPECT_EQ(f.session.edit().keyChanged[3][7], 0)
            << "flags recomputed against the committed copy";
        EXPECT_EQ(f.view.keyRefreshes, std::vector<int>{7}) << "the shown profile's changed key";
    }
}

// --- profile files ---

class ProfileFileTest : public ConfigSessionTest {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvel-config-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ProfileFileTest, ExportThenImportMakesTwoProfilesByteIdentical) {
    auto& source = shared.block->profiles[1];
    source.linkedProgram.assign(u"game.bin");
    source.stateBlocks[2][3] = 0x5A;
    source.keyMap[9] = 0x04;
    testing::MakeMacroKey(source.keys[12], u"Combo");
    session.Start();
    session.SelectProfile(1);
    auto path = dir / "play.gkp";
    ASSERT_TRUE(session.ExportProfile(path));
    EXPECT_EQ(std::filesystem::file_size(path), kProfileSize);

    session.SelectProfile(3);
    ASSERT_TRUE(session.ImportProfile(path));
    EXPECT_TRUE(
        SameBytes(&session.edit().profiles[3], &session.edit().profiles[1], sizeof(tagPROFILE)));
    EXPECT_EQ(session.edit().importedProfile[3], 1);
    EXPECT_EQ(session.edit().keyMapChanged[3], 1);
    ASSERT_EQ(macros.library().size(), 1u) << "the file's macro joins the library";
    EXPECT_EQ(macros.library()[0].name.str(), u"Combo");
    EXPECT_TRUE(std::filesystem::exists(macros.path)) << "and the library is saved at once";
    EXPECT_EQ(view.checked, 3);
    EXPECT_TRUE(agent.posted.empty()) << "an import reaches the keyboard with the next apply";
}

TEST_F(ProfileFileTest, ARecordThatNamesNoProfileImportsIntoTheProfileShown) {
    session.Start();
    const auto path = dir / "play.gkp";
    session.SelectProfile(1);
    session.RenameProfile(1, u"Raid");
    ASSERT_TRUE(session.ExportProfile(path));

    shared.block->currentProfile = 9;  // damaged: the window shows profile 1 for it
    session.OnSettingsChanged();
    ASSERT_TRUE(session.ImportProfile(path));
    EXPECT_EQ(session.edit().profiles[0].profileName.str(), u"Raid");
    EXPECT_EQ(session.edit().currentProfile, 0);
}

// Files that are not profiles are refused whole: the edit copy, the library file and the
// file itself stay exactly as they were.
TEST_F(ProfileFileTest, FilesThatAreNotProfilesChangeNothing) {
    auto& source = shared.block->profiles[1];
    source.profileName.assign(u"Raid");
    testing::MakeMacroKey(source.keys[3], u"Combo");
    session.Start();
    session.SelectProfile(1);
    const auto good = dir / "good.gkp";
    ASSERT_TRUE(session.ExportProfile(good));
    std::vector<char> valid(kProfileSize);
    std::ifstream(good, std::ios::binary).read(valid.data(), std::streamsize(valid.size()));

    auto withProfile = [&](auto change) {
        tagPROFILE p;
        std::memcpy(&p, valid.data(), sizeof p);
        change(p);
        std::vector<char> bytes(kProfileSize);
        std::memcpy(bytes.data(), &p, sizeof p);
        return bytes;
    };
    std::vector<char> random(kProfileSize);
    uint32_t x = 2463534242u;  // a fixed xorshift sequence: the same "random" file every run
    for (char& c : random) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = char(x);
    }
    std::vector<char> longer = valid;
    longer.push_back(0);
    struct Case {
        const char* what;
        std::vector<char> bytes;
        ProfileFileFault fault;
    } cases[] = {
        {"empty", {}, ProfileFileFault::kWrongSize},
        {"a short text file", std::vector<char>(14, 'a'), ProfileFileFault::kWrongSize},
        {"one byte short", std::vector<char>(valid.begin(), valid.end() - 1),
         ProfileFileFault::kWrongSize},
        {"one byte long", longer, ProfileFileFault::kWrongSize},
        {"random bytes of the right size", random, ProfileFileFault::kUnterminatedText},
        {"profile name without its end", withProfile([](tagPROFILE& p) {
             std::fill(std::begin(p.profileName.units), std::end(p.profileName.units), u'n');
         }), ProfileFileFault::kUnterminatedText},
        {"key name without its end", withProfile([](tagPROFILE& p) {
             std::fill(std::begin(p.keys[7].displayName.units),
                       std::end(p.keys[7].displayName.units), u'k');
         }), ProfileFileFault::kUnterminatedText},
        {"unknown function group", withProfile([](tagPROFILE& p) { p.keys[2].functionGroup = 7; }),
         ProfileFileFault::kUnknownFunction},
        {"macro of 51 events", withProfile([](tagPROFILE& p) { p.keys[3].lastKeyIndex = 51; }),
         ProfileFileFault::kTooManyEvents},
        {"combination of five keys",
         withProfile([](tagPROFILE& p) {
             p.keys[0].functionGroup = kGroupCombination;
             p.keys[0].lastKeyIndex = 4;
         }),
         ProfileFileFault::kTooManyEvents},
    };
    session.SelectProfile(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / "bad.gkp";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(c.bytes.data(), std::streamsize(c.bytes.size()));
        SettingsRecord before;
        std::memcpy(&before, &session.edit(), sizeof before);
        EXPECT_EQ(ReadProfileFile(path).fault, c.fault);
        EXPECT_FALSE(session.ImportProfile(path));
        EXPECT_TRUE(SameBytes(&before, &session.edit(), sizeof before));
        std::vector<char> after(c.bytes.size() + 1);
        std::ifstream in(path, std::ios::binary);
        in.read(after.data(), std::streamsize(after.size()));
        after.resize(std::size_t(in.gcount()));
        EXPECT_EQ(after, c.bytes) << "the file is only read";
        EXPECT_FALSE(std::filesystem::exists(macros.path)) << "nor is the library saved";
    }
    EXPECT_EQ(ReadProfileFile(dir / "absent.gkp").fault, ProfileFileFault::kUnreadable);
    EXPECT_FALSE(session.ImportProfile(dir / "absent.gkp"));

    // The untouched export still goes in, and brings its name along.
    ProfileFileCheck check = ReadProfileFile(good);
    ASSERT_EQ(check.fault, ProfileFileFault::kNone);
    EXPECT_EQ(check.profile.profileName.str(), u"Raid");
    ASSERT_TRUE(session.ImportProfile(good));
    EXPECT_EQ(session.edit().profiles[2].profileName.str(), u"Raid");
}

}  // namespace
}  // namespace orvel
