// SPDX-License-Identifier: MIT
#include "agent/foreground_watch.h"

#include <gtest/gtest.h>

#include "agent/foreground_program.h"

#include <map>
#include <memory>

namespace orvel {
namespace {

struct Linked {
    std::u16string programs[kProfileCount];
    int current = 0;
};

std::unique_ptr<SettingsRecord> RecordWith(const Linked& linked) {
    auto record = std::make_unique<SettingsRecord>();
    for (int i = 0; i < kProfileCount; ++i)
        record->profiles[i].linkedProgram.assign(linked.programs[i]);
    record->currentProfile = linked.current;
    return record;
}

ProcessNames Exe(std::string name) {
    return {std::move(name), "", ""};
}

TEST(ForegroundWatch, LinkedProgramNamesAFileWhateverItsPathLooksLike) {
    struct Case {
        std::u16string linked;
        const char* fileName;
    } cases[] = {
        {u"C:\\Games\\Foo.exe", "Foo.exe"},
        {u"/home/ann/games/foo.x86_64", "foo.x86_64"},
        {u"D:/Mixed\\sep/Bar.exe", "Bar.exe"},
        {u"C:Foo.exe", "Foo.exe"},
        {u"  \tC:\\Games\\Foo.exe \r\n", "Foo.exe"},
        {u"Foo.exe", "Foo.exe"},
        {u"   ", ""},
        {u"C:\\Games\\", ""},
        {u"C:\\Spiele\\Gr\u00f6\u00dfe.exe",
         "Gr\xc3\xb6\xc3\x9f"
         "e.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(LinkedProgramFileName(c.linked), c.fileName);
}

TEST(ForegroundWatch, MatchesByFileNameIgnoringCase) {
    const auto record = RecordWith({{u"", u"C:\\Games\\Foo.exe"}});
    EXPECT_EQ(FindLinkedProfile(*record, Exe("FOO.EXE")), 1);
    EXPECT_EQ(FindLinkedProfile(*record, Exe("foo.exe")), 1);
    EXPECT_EQ(FindLinkedProfile(*record, Exe("Foo.ex")), std::nullopt);
    EXPECT_EQ(FindLinkedProfile(*record, Exe("Foo")), std::nullopt);
    EXPECT_EQ(FindLinkedProfile(*record, Exe("")), std::nullopt);
}

TEST(ForegroundWatch, AProcessRunThroughALoaderMatchesByCommOrFirstArgument) {
    const auto record = RecordWith({{u"", u"", u"C:\\Games\\Foo.exe"}});
    // The executable is the loader; the program's own name is in comm or argv[0].
    EXPECT_EQ(FindLinkedProfile(*record, {"wine64-preloader", "Foo.exe", ""}), 2);
    EXPECT_EQ(FindLinkedProfile(*record, {"wine64-preloader", "", "FOO.exe"}), 2);
    EXPECT_EQ(FindLinkedProfile(*record, {"wine64-preloader", "wineserver", "wineserver"}),
              std::nullopt);
}

// The links kept converted between looks follow every edit of a link: a changed one, one
// that was longer and got shorter (the old text's tail is still in the record after its new
// end), one cleared, and one given to another profile.
TEST(ForegroundWatch, KeptLinksFollowEveryEditOfALink) {
    LinkedProgramCache cache;
    const auto record = RecordWith({{u"", u"C:\\Games\\Foo.exe", u" bar.x86_64 "}});
    const ForegroundProgram foo{Exe("foo.exe"), {}, {}}, bar{Exe("bar.x86_64"), {}, {}},
        fo{Exe("fo.exe"), {}, {}};
    EXPECT_EQ(FindLinkedProfile(cache.Of(*record), foo), 1);
    EXPECT_EQ(FindLinkedProfile(cache.Of(*record), bar), 2);
    EXPECT_EQ(cache.Of(*record)[1], "C:\\Games\\Foo.exe");

    record->profiles[1].linkedProgram.assign(u"C:\\Games\\Fo.exe");
    EXPECT_EQ(FindLinkedProfile(cache.Of(*record), foo), std::nullopt);
    EXPECT_EQ(FindLinkedProfile(cache.Of(*record), fo), 1);

    record->profiles[1].linkedProgram.clear();
    record->profiles[3].linkedProgram.assign(u"/opt/foo.exe");
    EXPECT_EQ(FindLinkedProfile(cache.Of(*record), fo), std::nullopt);
    EXPECT_EQ(FindLinkedProfile(cache.Of(*record), foo), 3);
    EXPECT_EQ(FindLinkedProfile(cache.Of(*record), bar), 2);

    // Another record with the same links gives the same answers; with others, its own.
    const auto other = RecordWith({{u"bar.x86_64"}});
    EXPECT_EQ(FindLinkedProfile(cache.Of(*other), bar), 0);
    EXPECT_EQ(FindLinkedProfile(cache.Of(*other), foo), std::nullopt);
}

TEST(ForegroundWatch, WhichProfileIsSwitchedTo) {
    struct Case {
        const char* what;
        Linked linked;
        const char* process;
        std::optional<int> target;
    } cases[] = {
        {"linked to another profile", {{u"a.exe", u"b.exe"}, 0}, "b.exe", 1},
        {"already current", {{u"a.exe", u"b.exe"}, 1}, "b.exe", std::nullopt},
        {"two links: the lower index wins", {{u"", u"b.exe", u"", u"b.exe"}, 0}, "b.exe", 1},
        {"lower index wins even when it is current",
         {{u"", u"b.exe", u"", u"b.exe"}, 1},
         "b.exe",
         std::nullopt},
        {"profile 4 is never consulted",
         {{u"", u"", u"", u"", u"e.exe"}, 0},
         "e.exe",
         std::nullopt},
        {"blank links are ignored", {{u"  ", u" \t", u"", u"", u""}, 3}, "", std::nullopt},
        {"not linked", {{u"a.exe"}, 2}, "c.exe", std::nullopt},
        // A hand-chosen profile gives way to the link again at the next tick.
        {"linked program keeps the foreground", {{u"", u"", u"g.exe"}, 4}, "g.exe", 2},
    };
    for (const auto& c : cases) {
        const auto record = RecordWith(c.linked);
        EXPECT_EQ(ForegroundSwitchTarget(*record, Exe(c.process)), c.target) << c.what;
    }
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// Where the desktop gives only the window's app id (or X11 class), the linked program's file
// name or its stem has to equal it; a known process is matched by its names alone.
TEST(ForegroundWatch, WithoutAProcessTheAppIdNamesTheProgram) {
    Linked linked;
    linked.programs[0] = u"C:\\Games\\Foo.exe";
    linked.programs[1] = u"/usr/bin/foot";
    linked.programs[2] = u"/opt/tools/my.tool.bin";
    linked.programs[4] = u"/usr/games/fifth";
    const auto record = RecordWith(linked);
    struct Case {
        const char* appId;
        std::optional<int> profile;
    } cases[] = {
        {"foo.exe", 0},      // the class of a Windows program under a loader
        {"FOO", 0},          // the stem, in other case
        {"foot", 1},         // a native program's app id is mostly its file name
        {"my.tool", 2},      // only the last extension is dropped
        {"my", std::nullopt},
        {"org.example.foot", std::nullopt},
        {"fifth", std::nullopt},  // profile 4's link is never consulted
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appId);
        EXPECT_EQ(FindLinkedProfile(*record, ForegroundProgram{std::nullopt, c.appId, {}}), c.profile);
    }
    // A process that is known but linked nowhere is not matched again by its app id.
    EXPECT_EQ(FindLinkedProfile(*record, ForegroundProgram{Exe("bash"), "foot", {}}), std::nullopt);
    EXPECT_EQ(ForegroundSwitchTarget(*record, ForegroundProgram{std::nullopt, "foot", {}}), 1);
    linked.current = 1;
    EXPECT_EQ(ForegroundSwitchTarget(*RecordWith(linked), ForegroundProgram{std::nullopt, "foot", {}}),
              std::nullopt);
}

// A game linked from its library is recognised by what its launcher tells its process, or,
// for Steam under Proton, by the class of its window; whatever the executable is called.
TEST(ForegroundWatch, GameLinksMatchByTheLaunchersVariablesOrSteamsWindowClass) {
    Linked linked;
    linked.programs[0] = u"  steam:570 ";
    linked.programs[1] = u"heroic:Fortnite";
    linked.programs[2] = u"steam:";        // no id: nothing
    linked.programs[3] = u"/usr/bin/wine64-preloader";
    linked.programs[4] = u"steam:620";  // profile 4's link is never consulted
    const auto record = RecordWith(linked);
    const ProcessNames wine{"wine64-preloader", "dota2.exe", "C:\\dota2.exe"};
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        std::optional<ProcessNames> process;
        std::string appId;
        Env environment;
        std::optional<int> profile;
    } cases[] = {
        {"SteamAppId", Exe("dota2"), "", {{"SteamAppId", "570"}}, 0},
        {"STEAM_COMPAT_APP_ID", Exe("x"), "", {{"STEAM_COMPAT_APP_ID", "570"}}, 0},
        {"SteamGameId", Exe("x"), "", {{"SteamGameId", "570"}}, 0},
        {"another id", Exe("x"), "", {{"SteamAppId", "5700"}}, std::nullopt},
        {"the id in another variable", Exe("x"), "", {{"HEROIC_APP_NAME", "570"}}, std::nullopt},
        {"Proton's window class, with a process", Exe("x"), "steam_app_570", {}, 0},
        {"Proton's window class, without", std::nullopt, "STEAM_APP_570", {}, 0},
        {"a class that only begins alike", std::nullopt, "steam_app_5701", {}, std::nullopt},
        {"Heroic's variable", Exe("x"), "", {{"HEROIC_APP_NAME", "Fortnite"}}, 1},
        {"Heroic's names keep their case", Exe("x"), "", {{"HEROIC_APP_NAME", "fortnite"}}, std::nullopt},
        {"the lower profile wins over a loader link", wine, "", {{"SteamAppId", "570"}}, 0},
        {"the loader link still matches by name", wine, "", {}, 3},
        {"profile 4's game", Exe("x"), "", {{"SteamAppId", "620"}}, std::nullopt},
        {"a game link is no file name", Exe("steam:570"), "", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindLinkedProfile(*record, ForegroundProgram{c.process, c.appId, c.environment}),
                  c.profile);
    }
}

// A fake /proc: the processes by pid, each with its start time; the reads are counted.
struct FakeProcesses {
    struct Process {
        uint64_t startTime;
        std::string exe;
        std::string appIdVariable;
    };
    std::map<pid_t, Process> running;
    int namesRead = 0, environmentsRead = 0, startTimesRead = 0;

    int Reads() const { return namesRead + environmentsRead + startTimesRead; }
    ForegroundProgramReader Reader() {
        return ForegroundProgramReader(
            [this](pid_t pid) -> std::optional<ProcessNames> {
                ++namesRead;
                auto it = running.find(pid);
                if (it == running.end()) return std::nullopt;
                return Exe(it->second.exe);
            },
            [this](pid_t pid) {
                ++environmentsRead;
                auto it = running.find(pid);
                if (it == running.end()) return std::map<std::string, std::string>{};
                return std::map<std::string, std::string>{{"SteamAppId", it->second.appIdVariable}};
            },
            [this](pid_t pid) -> std::optional<uint64_t> {
                ++startTimesRead;
                auto it = running.find(pid);
                if (it == running.end()) return std::nullopt;
                return it->second.startTime;
            });
    }
};

// While the same window stays in front, the ticks read nothing of its process; after the
// desktop reports a change, the process is asked again, and a pid that now names a later
// process is seen as that process.
TEST(ForegroundWatch, TheFrontProcessIsReadOnlyWhenTheFocusMovesOrItsPidChanges) {
    FakeProcesses proc;
    proc.running[570] = {1000, "game.exe", "570"};
    proc.running[620] = {1200, "other.exe", "620"};
    ForegroundProgramReader reader = proc.Reader();
    const auto look = [&](pid_t pid) { return reader.Read(ForegroundWindow{pid, "class", ""}); };

    auto first = look(570);
    ASSERT_TRUE(first && first->process);
    EXPECT_EQ(first->process->exeName, "game.exe");
    EXPECT_EQ(first->environment.at("SteamAppId"), "570");
    EXPECT_EQ(first->appId, "class");
    const int afterFirst = proc.Reads();
    for (int tick = 0; tick < 30; ++tick) {
        auto again = look(570);
        ASSERT_TRUE(again && again->process);
        EXPECT_EQ(again->process->exeName, "game.exe");
        EXPECT_EQ(again->environment.at("SteamAppId"), "570");
    }
    EXPECT_EQ(proc.Reads(), afterFirst) << "an idle tick read the process again";

    // The focus moved and came back to the same process: its names are kept, its game
    // variables read again.
    reader.FocusChanged();
    EXPECT_EQ(look(570)->process->exeName, "game.exe");
    EXPECT_EQ(proc.namesRead, 1);
    EXPECT_EQ(proc.environmentsRead, 2);

    // The game ended and its pid went to a later process, in front after a change.
    proc.running[570] = {5000, "editor", "0"};
    reader.FocusChanged();
    auto reused = look(570);
    ASSERT_TRUE(reused && reused->process);
    EXPECT_EQ(reused->process->exeName, "editor");
    EXPECT_EQ(reused->environment.at("SteamAppId"), "0");

    // Another pid in front is read without a notice of the desktop.
    auto other = look(620);
    EXPECT_EQ(other->process->exeName, "other.exe");
    EXPECT_EQ(other->environment.at("SteamAppId"), "620");

    // A process gone: nothing, also at the next tick, until it is there again.
    proc.running.erase(570);
    reader.FocusChanged();
    EXPECT_FALSE(look(570));
    EXPECT_FALSE(look(570));
    proc.running[570] = {6000, "game.exe", "570"};
    EXPECT_EQ(look(570)->process->exeName, "game.exe");

    // A window without a pid: its app id only, and nothing read.
    const int beforeNoPid = proc.Reads();
    auto byAppId = look(0);
    ASSERT_TRUE(byAppId);
    EXPECT_FALSE(byAppId->process);
    EXPECT_TRUE(byAppId->environment.empty());
    EXPECT_EQ(proc.Reads(), beforeNoPid);
}

}  // namespace
}  // namespace orvel
