// SPDX-License-Identifier: MIT
#include "config/core/macro_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/config/config_fakes.h"

namespace orvel {
namespace {

MacroLibrary Named(std::initializer_list<const char16_t*> names) {
    MacroLibrary library;
    for (const char16_t* name : names) {
        tagElement macro = EmptyMacro();
        macro.name.assign(name);
        library.Append(macro);
    }
    return library;
}

TEST(MacroStore, AReadingBegunEarlyIsWhatTheFirstUseSeesOnce) {
    const std::filesystem::path dir = testing::MakeTempDir();
    ASSERT_TRUE(SaveMacroLibrary(Named({u"Jump", u"Dash", u"Reload"}), dir / "sequence.dat"));

    MacroStore store{dir / "sequence.dat"};
    store.BeginLoad();
    store.Load();  // what the session does at its start: the reading begun already counts
    ASSERT_EQ(store.library().size(), 3u);
    EXPECT_EQ(store.library()[2].name.str(), u"Reload");

    MacroStore unused{dir / "sequence.dat"};
    unused.BeginLoad();  // a window closed at once still ends cleanly

    MacroStore now{dir / "sequence.dat"};
    now.Load();
    EXPECT_EQ(now.library().size(), 3u);
    std::filesystem::remove_all(dir);
}

// The program marks the reading due and begins it after the window's first frame; the
// session's Load at its start must not read it on the window thread meanwhile, and a use
// before the reading began reads it at once, and only once.
TEST(MacroStore, ADueReadingWaitsForItsBeginningOrTheFirstUse) {
    const std::filesystem::path dir = testing::MakeTempDir();
    const std::filesystem::path file = dir / "sequence.dat";
    ASSERT_TRUE(SaveMacroLibrary(Named({u"Jump", u"Dash"}), file));

    MacroStore later{file};
    later.DeferLoad();
    later.Load();
    // Changed after Load: what the reading finds shows whether Load read the file.
    ASSERT_TRUE(SaveMacroLibrary(Named({u"Jump", u"Dash", u"Reload"}), file));
    later.BeginDueLoad();
    EXPECT_EQ(later.library().size(), 3u);

    MacroStore usedFirst{file};
    usedFirst.DeferLoad();
    usedFirst.Load();
    ASSERT_EQ(usedFirst.library().size(), 3u);
    usedFirst.library().Append(EmptyMacro());  // an edit the window made, saved by it
    usedFirst.BeginDueLoad();                  // the first frame came after: nothing to read
    EXPECT_EQ(usedFirst.library().size(), 4u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvel
