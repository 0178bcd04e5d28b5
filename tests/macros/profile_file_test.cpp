// SPDX-License-Identifier: MIT
// Profile files: export and import of one profile, with the import's macro merge.
#include "settings/profile_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <random>

#include "../settings/test_strings.h"
#include "settings/record_defaults.h"
#include "test_support.h"
#include "tests/support/unprivileged.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

using testing::FileSizeLimit;
using testing::MakeMacro;

class ProfileFileTest : public testing::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        record_ = std::make_unique<SettingsRecord>();
        MakeDefaultRecord(*record_, testing::NumberedStrings());
    }
    fs::path gkp() const { return dir_ / "p.gkp"; }
    fs::path library() const { return dir_ / "sequence.dat"; }
    tagPROFILE& profile(int p) { return record_->profiles[p]; }
    // Every byte of profile p set, so a byte that is lost or moved shows.
    void FillWithNoise(int p, unsigned seed) {
        std::mt19937 rng(seed);
        auto* bytes = reinterpret_cast<uint8_t*>(&profile(p));
        for (std::size_t i = 0; i < kProfileSize; ++i) bytes[i] = uint8_t(rng());
        // What an import refuses stays out: texts end within their fields, every key has a
        // group the pages know, and there are no macro keys to merge.
        tagPROFILE& t = profile(p);
        t.profileName.units[t.profileName.capacity() - 1] = 0;
        t.linkedProgram.units[t.linkedProgram.capacity() - 1] = 0;
        for (auto& key : t.keys) {
            key.functionKind = 0;
            key.functionGroup = kGroupMedia;
            key.displayName.units[key.displayName.capacity() - 1] = 0;
        }
    }
    std::unique_ptr<SettingsRecord> record_;
};

TEST_F(ProfileFileTest, ExportThenImportIntoAnotherProfileGivesIdenticalBytes) {
    FillWithNoise(1, 7);
    record_->currentProfile = 1;
    ASSERT_TRUE(ExportProfile(*record_, gkp()));
    EXPECT_EQ(fs::file_size(gkp()), kProfileSize);

    record_->currentProfile = 4;
    MacroLibrary lib;
    ASSERT_TRUE(ImportProfile(*record_, lib, gkp(), library()));
    EXPECT_EQ(0, std::memcmp(&profile(4), &profile(1), kProfileSize));
    EXPECT_EQ(record_->importedProfile[4], 1);
    EXPECT_EQ(record_->keyMapChanged[4], 1);
    EXPECT_EQ(record_->keyChanged[4][19], 1);
    EXPECT_EQ(record_->importedProfile[1], 0);
}

TEST_F(ProfileFileTest, ExportReplacesAnExistingFileOnlyWithACompleteOne) {
    WriteText(gkp(), "old content");
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(ExportProfile(*record_, gkp()));
    }
    EXPECT_EQ(ReadText(gkp()), "old content");
    EXPECT_EQ(FilesInDir(), 1u) << "no partial temporary file";
    ASSERT_TRUE(ExportProfile(*record_, gkp()));
    EXPECT_EQ(fs::file_size(gkp()), kProfileSize);
}

TEST_F(ProfileFileTest, FilesOfAnotherSizeAreRefusedWhole) {
    auto before = std::make_unique<SettingsRecord>(*record_);
    MacroLibrary lib;
    for (std::size_t size : {std::size_t(0), std::size_t(10), kProfileSize - 1, kProfileSize + 1,
                             kProfileSize + 100}) {
        WriteText(gkp(), std::string(size, '\0'));
        ProfileFileCheck check = ReadProfileFile(gkp());
        EXPECT_EQ(check.fault, ProfileFileFault::kWrongSize) << size;
        EXPECT_EQ(check.size, size);
        EXPECT_FALSE(ImportProfile(*record_, lib, gkp(), library())) << size;
        EXPECT_EQ(0, std::memcmp(before.get(), record_.get(), kSettingsRecordSize)) << size;
    }
    EXPECT_FALSE(fs::exists(library())) << "no merge, no library save";
    WriteText(gkp(), std::string(kProfileSize, '\0'));
    EXPECT_TRUE(ImportProfile(*record_, lib, gkp(), library())) << "an all-zero profile is one";
}

TEST_F(ProfileFileTest, UnreadableSourceChangesNothing) {
    auto before = std::make_unique<SettingsRecord>(*record_);
    MacroLibrary lib;
    EXPECT_FALSE(ImportProfile(*record_, lib, dir_ / "missing.gkp", library()));
    EXPECT_FALSE(ImportProfile(*record_, lib, dir_, library())) << "a folder";
    EXPECT_EQ(0, std::memcmp(before.get(), record_.get(), kSettingsRecordSize));
    EXPECT_FALSE(fs::exists(library())) << "no merge, no library save";
}

// A fifo chosen in the dialog would hold the window for ever; a device or a huge file would
// be read without end. Each is refused at once, as unreadable or of the wrong size.
TEST_F(ProfileFileTest, FifoDeviceOrHugeFileIsRefusedWithoutWaiting) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        ProfileFileFault fault;
    } cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         ProfileFileFault::kUnreadable},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         ProfileFileFault::kUnreadable},
        {"1 GB sparse file", [](const fs::path& p) {
             int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(ftruncate(fd, off_t(1) << 30), 0);
             close(fd);
         }, ProfileFileFault::kWrongSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(gkp());
        c.make(gkp());
        int fault = -1;
        ASSERT_TRUE(testing::EndsWithin(20, [&] { return int(ReadProfileFile(gkp()).fault); },
                                        &fault));
        EXPECT_EQ(fault, int(c.fault));
    }
}

TEST_F(ProfileFileTest, ImportMergesMacroKeysOfAllProfilesAndSavesTheLibrary) {
    MacroLibrary lib;
    lib.Append(MakeMacro(u"Reload", 1, {{0x15, 1, 0}}));
    KeyEntry& k = profile(2).keys[3];
    std::memset(&k, 0, sizeof k);
    k.functionKind = kKindMacro;
    k.functionGroup = kGroupMacro;
    k.displayName.assign(u"Sprint");
    k.macroRepeat = 2;
    k.setMacroEventCount(1);
    k.macroEvents[0] = {0xE1, 1, 100};
    record_->currentProfile = 2;
    ASSERT_TRUE(ExportProfile(*record_, gkp()));

    record_->currentProfile = 0;
    ASSERT_TRUE(ImportProfile(*record_, lib, gkp(), library()));
    ASSERT_EQ(lib.size(), 2u);
    EXPECT_EQ(lib[1].name.str(), u"Sprint");
    EXPECT_EQ(profile(0).keys[3].macroIndex, 1);
    EXPECT_EQ(profile(2).keys[3].macroIndex, 1);
    MacroLibrary onDisk;
    LoadMacroLibrary(onDisk, library());
    EXPECT_EQ(onDisk.size(), 2u);
}

TEST_F(ProfileFileTest, OutOfRangeCurrentProfileIsRefused) {
    record_->currentProfile = 5;
    MacroLibrary lib;
    EXPECT_FALSE(ExportProfile(*record_, gkp()));
    WriteText(gkp(), "x");
    EXPECT_FALSE(ImportProfile(*record_, lib, gkp(), library()));
}

}  // namespace
}  // namespace orvel
