// SPDX-License-Identifier: MIT
#include "agent/foreground_watch.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(FindLinkedProfile(*record, ForegroundProgram{std::nullopt, c.appId}), c.profile);
    }
    // A process that is known but linked nowhere is not matched again by its app id.
    EXPECT_EQ(FindLinkedProfile(*record, ForegroundProgram{Exe("bash"), "foot"}), std::nullopt);
    EXPECT_EQ(ForegroundSwitchTarget(*record, ForegroundProgram{std::nullopt, "foot"}), 1);
    linked.current = 1;
    EXPECT_EQ(ForegroundSwitchTarget(*RecordWith(linked), ForegroundProgram{std::nullopt, "foot"}),
              std::nullopt);
}

}  // namespace
}  // namespace orvel
