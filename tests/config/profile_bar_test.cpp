// SPDX-License-Identifier: MIT
#include "config/core/profile_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "config/core/config_session.h"
#include "config/core/program_choices.h"
#include "platform/window_messages.h"
#include "settings/change_flags.h"
#include "skin/language_module.h"
#include "tests/config/config_fakes.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
using testing::SameBytes;
using testing::SessionFixture;

class ProfileBarTest : public ::testing::Test, public SessionFixture {};

int PositionOf(uint8_t code) {
    auto it = std::find(factoryKeyMap.begin(), factoryKeyMap.end(), code);
    return it == factoryKeyMap.end() ? -1 : int(it - factoryKeyMap.begin());
}

// Every key flag, change flag and imported flag of the header: names and links set none.
bool NoFlags(const SettingsRecord& r) {
    auto copy = std::make_unique<SettingsRecord>(r);
    ClearChangeFlags(*copy);
    return SameBytes(copy.get(), &r, sizeof r);
}

// A game link shows the game's name and library while the library has it; the raw text once
// it has not; a path link names its file as before, also when it names a game.
TEST(ProfileBar, AGameLinkShowsTheGamesNameAndLibrary) {
    auto strings = LanguageModule::Load(fs::path(ORVEL_BUNDLE_DIR) / "lan.dll");
    ASSERT_FALSE(strings.empty());
    auto r = testing::NewRecord();
    r->profiles[0].linkedProgram.assign(u" steam:570 ");
    r->profiles[1].linkedProgram.assign(u"steam:620");
    r->profiles[2].linkedProgram.assign(u"/games/d2/Game.exe");
    r->profiles[3].linkedProgram.assign(u"heroic:Sugar");
    const LinkedGameNames games = {
        {u"steam:570", {u"Dota 2", u"Steam"}},
        {u"/games/d2/Game.exe", {u"Diablo II", u"Lutris"}},
        {u"heroic:Sugar", {u"100%2 Sugar", u"Heroic"}},
    };
    const std::u16string expected[] = {u"Linked: Dota 2 (Steam)", u"Linked program: steam:620",
                                       u"Linked: Diablo II (Lutris)", u"Linked: 100%2 Sugar (Heroic)"};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(MakeProfileBar(*r, p, KeyboardState::kUnknown, strings, &games).linkText,
                  expected[p]) << p;
    // Before the libraries are read: the raw text.
    EXPECT_EQ(MakeProfileBar(*r, 0, KeyboardState::kUnknown, strings).linkText,
              u"Linked program: steam:570");
}

TEST(ProfileBar, CaptionsAndLinkTexts) {
    testing::NumberedStrings strings;
    auto r = testing::NewRecord();
    r->profiles[0].profileName.assign(u"  Racing \t");
    r->profiles[1].profileName.assign(u"   ");  // blanks only: no name
    r->profiles[0].linkedProgram.assign(u"C:\\Games\\Foo.exe");
    r->profiles[1].linkedProgram.assign(u" /usr/games/supertux2 ");
    r->profiles[2].linkedProgram.assign(u" \t ");
    r->profiles[4].linkedProgram.assign(u"ignored.exe");

    struct Case {
        int current;
        std::u16string name, link;
        bool canLink;
    } cases[] = {
        {0, u"Racing", u"S1251 Foo.exe", true},
        {1, u"S2", u"S1251 supertux2", true},
        {2, u"S3", u"S1252", true},
        {3, u"S4", u"S1252", true},
        {4, u"S11", u"S1253", false},
    };
    for (const Case& c : cases) {
        ProfileBarView bar = MakeProfileBar(*r, c.current, KeyboardState::kUnknown, strings);
        EXPECT_EQ(bar.currentName, c.name) << c.current;
        EXPECT_EQ(bar.linkText, c.link) << c.current;
        EXPECT_EQ(bar.canLink, c.canLink) << c.current;
        EXPECT_TRUE(bar.stateText.empty());
    }
    ProfileBarView bar = MakeProfileBar(*r, 0, KeyboardState::kDisconnected, strings);
    EXPECT_EQ(bar.captions,
              (std::array<std::u16string, 5>{u"Racing", u"S2", u"S3", u"S4", u"S11"}));
    EXPECT_EQ(bar.stateText, u"S1255");
}

TEST_F(ProfileBarTest, NameIsTrimmedCutAndAppliedWithoutFlagsCancelDropsIt) {
    session.Start();
    session.SelectProfile(1);
    session.RenameProfile(1, u"  Racing  ");
    EXPECT_EQ(session.edit().profiles[1].profileName.str(), u"Racing");
    EXPECT_EQ(session.profileBar().captions[1], u"Racing");

    // 49 letters and a pair that would straddle the edit field's 50 units.
    std::u16string longName(49, u'x');
    longName += u"\U0001F3CE";
    session.RenameProfile(1, longName);
    EXPECT_EQ(session.edit().profiles[1].profileName.str(), std::u16string(49, u'x'));

    session.RenameProfile(1, u"Racing");
    session.RenameProfile(5, u"beyond the record");  // ignored
    session.Cancel();
    EXPECT_EQ(shared.writes, 0);
    EXPECT_EQ(file.writes, 0);
    EXPECT_EQ(file.content->profiles[1].profileName.str(), u"Play");

    session.ApplySettings(0);
    EXPECT_EQ(shared.block->profiles[1].profileName.str(), u"Racing");
    EXPECT_EQ(file.content->profiles[1].profileName.str(), u"Racing");
    // Only the profile selection is pending: the name sends nothing.
    EXPECT_EQ(shared.block->profileSwitched, 1);
    shared.block->profileSwitched = 0;
    EXPECT_TRUE(NoFlags(*shared.block));
}

TEST_F(ProfileBarTest, LinkIsStoredAsGivenForTheFirstFourOnly) {
    session.Start();
    session.SelectProfile(1);
    session.LinkCurrentProfile(u" D:\\Spiele\\Rennen.EXE ");
    session.SelectProfile(4);
    session.LinkCurrentProfile(u"never.exe");
    EXPECT_TRUE(session.edit().profiles[4].linkedProgram.empty());
    session.SelectProfile(1);
    session.ApplySettings(0);
    EXPECT_EQ(shared.block->profiles[1].linkedProgram.str(), u"D:\\Spiele\\Rennen.EXE");
    EXPECT_EQ(file.content->profiles[1].linkedProgram.str(), u"D:\\Spiele\\Rennen.EXE");
    EXPECT_EQ(shared.block->profileSwitched, 1);
    shared.block->profileSwitched = 0;
    EXPECT_TRUE(NoFlags(*shared.block));

    session.LinkCurrentProfile(u"");
    EXPECT_EQ(session.profileBar().linkText, u"S1252");
}

TEST_F(ProfileBarTest, UnplugKeepsEditsAndApplyStillStoresThem) {
    session.Start();
    EXPECT_EQ(agent.stateQueries, 1);
    EXPECT_EQ(session.keyboardState(), KeyboardState::kUnknown);
    session.OnMessage(WM_KEYBOARD_STATE, kKeyboardPresent);
    EXPECT_EQ(session.profileBar().stateText, u"S1254");

    int a = PositionOf(0x04);
    dialogs.ordinaryDialog = [](uint8_t& code, int) { return code = 0x05, true; };
    session.ClickOrdinaryKey(a);
    session.OnMessage(WM_CLOSE_CHILD_DIALOGS);
    session.OnMessage(WM_KEYBOARD_STATE, kKeyboardAbsent);
    EXPECT_EQ(session.keyboardState(), KeyboardState::kDisconnected);
    EXPECT_EQ(view.closes, 0);
    EXPECT_EQ(dialogs.childCloses, 1);
    EXPECT_EQ(session.edit().profiles[0].keyMap[a], 0x05);

    session.ApplySettings(0);
    EXPECT_EQ(shared.block->profiles[0].keyMap[a], 0x05);
    EXPECT_EQ(shared.block->keyMapChanged[0], 1);
    EXPECT_EQ(file.content->profiles[0].keyMap[a], 0x05);
    EXPECT_EQ(agent.posted, std::vector<uint32_t>{0});

    session.OnMessage(WM_KEYBOARD_STATE, kKeyboardPresent);
    EXPECT_EQ(session.keyboardState(), KeyboardState::kConnected);
}

TEST_F(ProfileBarTest, WithoutAgentTheBarSaysSo) {
    agent.running = false;
    shared.result = SharedBlockPort::OpenResult::kNoAgent;
    session.Start();
    EXPECT_EQ(session.profileBar().stateText, u"S1256");
}

TEST_F(ProfileBarTest, KeysOutsideTheMatrixOpenNothingAndKeepTheirBytes) {
    int remappable = 0;
    for (int i = 0; i < kOrdinaryKeyCount; ++i) remappable += IsRemappableKey(i);
    EXPECT_EQ(remappable, 32);
    const int capsLock = PositionOf(0x39), a = PositionOf(0x04);
    ASSERT_GE(capsLock, 0);
    EXPECT_FALSE(IsRemappableKey(capsLock));
    EXPECT_TRUE(IsRemappableKey(a));
    EXPECT_FALSE(IsRemappableKey(-1));
    EXPECT_FALSE(IsRemappableKey(kOrdinaryKeyCount));

    // A record from elsewhere holds a remap of Caps Lock.
    shared.block->profiles[0].keyMap[capsLock] = 0x29;
    session.Start();
    int opened = 0;
    dialogs.ordinaryDialog = [&](uint8_t& code, int) { return ++opened, code = 0x04, true; };
    session.ClickOrdinaryKey(capsLock);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(view.ordinaryRefreshes.empty());
    session.ApplySettings(0);
    EXPECT_EQ(shared.block->profiles[0].keyMap[capsLock], 0x29);
    EXPECT_EQ(file.content->profiles[0].keyMap[capsLock], 0x29);
    EXPECT_FALSE(session.mainPage().remappable[capsLock]);
}

TEST(ProgramChoices, OnePerProgramSortedWithTheNameTheWatcherMatches) {
    auto names = [](std::string exe, std::string comm, std::string argv0) {
        return std::optional<ProcessNames>(ProcessNames{exe, comm, argv0});
    };
    std::vector<WindowOwner> windows = {
        {names("xterm", "xterm", "xterm"), "shell"},
        {names("wine64-preloader", "Game.exe", "Game.exe"), "The Game"},
        {std::nullopt, "no owner"},
        {names("Alpha", "Alpha", "Alpha"), "first"},
        {names("xterm", "xterm", "xterm"), "second shell"},
        {names("config", "config", "config"), "Orvel"},
        {names("", "kworker", ""), "comm only"},
    };
    auto choices = MakeProgramChoices(windows, "config");
    std::vector<std::string> got;
    for (const auto& c : choices)
        got.push_back(c.name + "/" + c.title + "/" + std::to_string(c.window));
    EXPECT_EQ(got, (std::vector<std::string>{"Alpha/first/3", "Game.exe/The Game/1",
                                             "kworker/comm only/6", "xterm/shell/0"}));
}

}  // namespace
}  // namespace orvel
