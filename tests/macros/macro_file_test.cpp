// SPDX-License-Identifier: MIT
// The library file: its exact text, how damaged entries load, and how saves replace it.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/ini_file.h"
#include "settings/macro_library.h"
#include "settings/save_failure.h"
#include "test_support.h"
#include "tests/support/unprivileged.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

using testing::FileSizeLimit;
using testing::MakeMacro;
using testing::SameBytes;

// The macros of data/three_macros.dat, a file written independently of this code:
// "M1" (A down 50 ms, A up), "Copy" x3 (Ctrl+C), and a non-ASCII name with no events.
MacroLibrary ThreeMacros() {
    MacroLibrary lib;
    lib.Append(MakeMacro(u"M1", 1, {{0x04, 1, 50}, {0x04, 2, 0}}));
    lib.Append(MakeMacro(u"Copy", 3, {{0xE0, 1, 20}, {0x06, 1, 20}, {0x06, 2, 20}, {0xE0, 2, 0}}));
    lib.Append(MakeMacro(u"\u00c9t\u00e9", 255, {}));
    return lib;
}

class MacroFileTest : public testing::TempDirTest {
  protected:
    fs::path file() const { return dir_ / "sequence.dat"; }
    static std::string Fixture() {
        return ReadText(fs::path(ORVEL_SOURCE_DIR) / "tests/macros/data/three_macros.dat");
    }
    static std::string EncodedEntry(const tagElement& m) {
        return EncodeStruct(std::as_bytes(std::span(&m, 1)));
    }
};

TEST_F(MacroFileTest, SavedFileMatchesTheHandWrittenFixtureAndLoadsBackIdentical) {
    MacroLibrary lib = ThreeMacros();
    ASSERT_TRUE(SaveMacroLibrary(lib, file()));
    std::string text = ReadText(file());
    EXPECT_EQ(text, Fixture());
    EXPECT_EQ(text.substr(0, 24), "[Macros]\r\nnumber=3\r\n0=4D") << "header, then key 0 first";
    EXPECT_EQ(text.find("\r\n1="), 20u + 2 + 818) << "818-character values";
    EXPECT_EQ(FilesInDir(), 1u) << "no temporary file left behind";

    MacroLibrary loaded;
    LoadMacroLibrary(loaded, file());
    ASSERT_EQ(loaded.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameBytes(loaded[i], lib[i])) << i;
}

// A library over a megabyte comes off the disk in several pieces, which end inside lines.
TEST_F(MacroFileTest, LargeLibraryLoadsBackIdenticalAndAFailedSaveKeepsIt) {
    MacroLibrary lib;
    for (int i = 0; i < 1500; ++i) {
        tagElement m = MakeMacro(u"", 1 + i % 255, {});
        const std::u16string name = u"Macro " + std::u16string(1, char16_t(u'A' + i % 26)) +
                                    std::u16string(std::size_t(i % 90), u'x');
        m.name.assign(name);
        m.eventCount = kMacroEventCapacity;
        for (int e = 0; e < kMacroEventCapacity; ++e)
            m.events[e] = {uint8_t(4 + (i + e) % 26), uint8_t(1 + e % 2), uint16_t(i * 7 + e)};
        lib.Append(m);
    }
    ASSERT_TRUE(SaveMacroLibrary(lib, file()));
    ASSERT_GT(fs::file_size(file()), std::uintmax_t(1) << 20);
    MacroLibrary loaded;
    LoadMacroLibrary(loaded, file());
    ASSERT_EQ(loaded.size(), lib.size());
    for (std::size_t i = 0; i < lib.size(); ++i) ASSERT_TRUE(SameBytes(loaded[i], lib[i])) << i;

    // A save that fails after some of its pieces were written leaves the previous file.
    const std::string before = ReadText(file());
    lib.Append(MakeMacro(u"One more", 1, {}));
    {
        FileSizeLimit limit(600 << 10);
        int error = 0;
        EXPECT_FALSE(SaveMacroLibrary(lib, file(), &error));
        EXPECT_EQ(error, EFBIG);
    }
    EXPECT_EQ(ReadText(file()), before);
    EXPECT_EQ(FilesInDir(), 1u) << "no temporary file left behind";
}

TEST_F(MacroFileTest, EntryThatFailsToReadKeepsItsPositionAsAnEmptyMacro) {
    const tagElement good = MakeMacro(u"Good", 2, {{0x05, 1, 10}});
    std::string value = EncodedEntry(good);
    std::string badChecksum = value;
    badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string entry1;  // line for key 1, empty for none
    } cases[] = {
        {"missing key", ""},
        {"bad checksum", "1=" + badChecksum},
        {"one digit short", "1=" + value.substr(1)},
        {"non-hex digit", "1=" + value.substr(0, 10) + "G" + value.substr(11)},
        {"empty value", "1="},
    };
    for (const auto& c : cases) {
        std::string text = "[Macros]\r\nnumber=3\r\n0=" + value + "\r\n";
        if (!c.entry1.empty()) text += c.entry1 + "\r\n";
        text += "2=" + value + "\r\n";
        WriteText(file(), text);
        MacroLibrary lib;
        LoadMacroLibrary(lib, file());
        ASSERT_EQ(lib.size(), 3u) << c.what;
        EXPECT_TRUE(SameBytes(lib[0], good)) << c.what;
        EXPECT_TRUE(SameBytes(lib[1], EmptyMacro())) << c.what;
        EXPECT_TRUE(SameBytes(lib[2], good)) << c.what << ": later positions hold";
    }
}

TEST_F(MacroFileTest, NoPositiveNumberEmptiesTheLibrary) {
    const std::string entry = "0=" + EncodedEntry(MakeMacro(u"X", 1, {})) + "\r\n";
    const char* headers[] = {"[Macros]\r\nnumber=0\r\n", "[Macros]\r\nnumber=-4\r\n",
                             "[Macros]\r\n", "[Other]\r\nnumber=1\r\n", "[Macros]\r\nnumber=\r\n"};
    for (const char* header : headers) {
        WriteText(file(), header + entry);
        MacroLibrary lib = ThreeMacros();
        LoadMacroLibrary(lib, file());
        EXPECT_TRUE(lib.empty()) << header;
    }
    MacroLibrary lib = ThreeMacros();
    LoadMacroLibrary(lib, dir_ / "missing.dat");
    EXPECT_TRUE(lib.empty());
    lib = ThreeMacros();
    LoadMacroLibrary(lib, dir_);
    EXPECT_TRUE(lib.empty()) << "a folder reads as a missing file";
}

TEST_F(MacroFileTest, NumberZeroWithStaleKeysDropsThemAtTheNextSave) {
    WriteText(file(),
              "[Macros]\r\nnumber=0\r\n0=" + EncodedEntry(MakeMacro(u"Old", 1, {})) + "\r\n");
    MacroLibrary lib;
    LoadMacroLibrary(lib, file());
    ASSERT_TRUE(SaveMacroLibrary(lib, file()));
    EXPECT_EQ(ReadText(file()), "[Macros]\r\nnumber=0\r\n");
}

TEST_F(MacroFileTest, SaveDropsEntriesBeyondTheNewCountAndOtherContent) {
    ASSERT_TRUE(SaveMacroLibrary(ThreeMacros(), file()));
    MacroLibrary one;
    one.Append(MakeMacro(u"Only", 1, {}));
    ASSERT_TRUE(SaveMacroLibrary(one, file()));
    EXPECT_EQ(ReadText(file()), "[Macros]\r\nnumber=1\r\n0=" + EncodedEntry(one[0]) + "\r\n");
}

TEST_F(MacroFileTest, LoadAppendsToWhatTheListHolds) {
    ASSERT_TRUE(SaveMacroLibrary(ThreeMacros(), file()));
    MacroLibrary lib;
    lib.Append(MakeMacro(u"Before", 1, {}));
    LoadMacroLibrary(lib, file());
    ASSERT_EQ(lib.size(), 4u);
    EXPECT_EQ(lib[0].name.str(), u"Before");
    EXPECT_EQ(lib[1].name.str(), u"M1");
}

TEST_F(MacroFileTest, HugeNumberIsBounded) {
    WriteText(file(), "[Macros]\r\nnumber=2147483647\r\n");
    MacroLibrary lib;
    LoadMacroLibrary(lib, file());
    EXPECT_EQ(lib.size(), std::size_t(kMacroLibraryLoadLimit));
}

TEST_F(MacroFileTest, FailedSaveLeavesThePreviousFileWhole) {
    ASSERT_TRUE(SaveMacroLibrary(ThreeMacros(), file()));
    const std::string before = ReadText(file());
    MacroLibrary bigger = ThreeMacros();
    bigger.Append(MakeMacro(u"New", 1, {}));
    {
        FileSizeLimit limit(1000);  // the new file would be over 3000 bytes
        EXPECT_FALSE(SaveMacroLibrary(bigger, file()));
    }
    EXPECT_EQ(ReadText(file()), before);
    EXPECT_EQ(FilesInDir(), 1u);
    WriteText(dir_ / "plain", "x");
    int error = 0;
    EXPECT_FALSE(SaveMacroLibrary(bigger, dir_ / "plain" / "sequence.dat", &error))
        << "folder is a file";
    EXPECT_EQ(error, ENOTDIR);
}

// An import's save that fails is reported to whoever listens (config's message box).
TEST_F(MacroFileTest, FailedSaveAfterAnImportIsReported) {
    std::vector<std::string> reports;
    SetSaveFailureHandler([&](SavedFile which, const fs::path& path, int error) {
        reports.push_back(std::to_string(which) + " " + path.filename().string() + " " +
                          std::to_string(error));
    });
    WriteText(dir_ / "plain", "x");
    auto record = std::make_unique<SettingsRecord>();
    MacroLibrary lib;
    EXPECT_FALSE(MergeImportedMacros(*record, lib, dir_ / "plain" / "sequence.dat"));
    SetSaveFailureHandler({});
    EXPECT_EQ(reports, std::vector<std::string>{"2 sequence.dat " + std::to_string(ENOTDIR)});
}

// A library that is there but cannot be read loads empty, and neither a change in the
// manager nor an import then replaces the user's macros with that empty list.
TEST_F(MacroFileTest, UnreadableLibraryIsNeverSavedOver) {
    ASSERT_TRUE(SaveMacroLibrary(ThreeMacros(), file()));
    const std::string before = ReadText(file());
    chmod(file().c_str(), 0);
    const int status = testing::RunUnprivileged(dir_, [&] {
        ForgetUnreadFiles();
        MacroLibrary lib;
        LoadMacroLibrary(lib, file());
        if (lib.size() != 0) return 1;
        lib.Append(MakeMacro(u"New", 1, {}));
        int error = 0;
        if (SaveMacroLibrary(lib, file(), &error) || error != -EACCES) return 2;
        auto record = std::make_unique<SettingsRecord>();
        if (MergeImportedMacros(*record, lib, file())) return 3;
        return 0;
    });
    EXPECT_EQ(status, 0);
    chmod(file().c_str(), 0644);
    EXPECT_EQ(ReadText(file()), before);
}

// Larger than any library: refused as damaged, never read whole, and kept.
TEST_F(MacroFileTest, LibraryLargerThanAnyIsNotReadAndKept) {
    {
        int fd = open(file().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t(1) << 30), 0);  // sparse: costs no disk
        close(fd);
    }
    ForgetUnreadFiles();
    MacroLibrary lib;
    LoadMacroLibrary(lib, file());
    EXPECT_EQ(lib.size(), 0u);
    int error = 0;
    EXPECT_FALSE(SaveMacroLibrary(ThreeMacros(), file(), &error));
    EXPECT_EQ(error, -EFBIG);
    EXPECT_EQ(fs::file_size(file()), std::uintmax_t(1) << 30);
    ForgetUnreadFiles();
}

TEST_F(MacroFileTest, SaveCreatesTheMissingConfigFolder) {
    fs::path nested = dir_ / "Config" / "sequence.dat";
    ASSERT_TRUE(SaveMacroLibrary(ThreeMacros(), nested));
    EXPECT_EQ(ReadText(nested), Fixture());
}

}  // namespace
}  // namespace orvel
