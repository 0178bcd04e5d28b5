// Profile files: export and import of one profile, with the import's macro merge.
#include "settings/profile_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "../settings/test_strings.h"
#include "settings/record_defaults.h"
#include "test_support.h"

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
        for (auto& key : profile(p).keys) key.functionKind = 0;  // no macro keys to merge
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

TEST_F(ProfileFileTest, ShortFileReplacesOnlyTheBeginning) {
    const tagPROFILE before = profile(0);
    WriteText(gkp(), std::string(10, 'A'));
    MacroLibrary lib;
    ASSERT_TRUE(ImportProfile(*record_, lib, gkp(), library()));
    EXPECT_EQ(profile(0).profileName.units[4], u'A' * 0x101);
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<uint8_t*>(&profile(0)) + 10,
                             reinterpret_cast<const uint8_t*>(&before) + 10, kProfileSize - 10));
}

TEST_F(ProfileFileTest, LongerFileReadsOnlyOneProfile) {
    std::string text(kProfileSize + 100, '\x01');
    WriteText(gkp(), text);
    record_->currentProfile = 3;
    MacroLibrary lib;
    ASSERT_TRUE(ImportProfile(*record_, lib, gkp(), library()));
    EXPECT_EQ(profile(3).keys[19].reserved428[519], 1);
    EXPECT_EQ(profile(4).profileName.units[0], 0);
}

TEST_F(ProfileFileTest, UnreadableSourceChangesNothing) {
    auto before = std::make_unique<SettingsRecord>(*record_);
    MacroLibrary lib;
    EXPECT_FALSE(ImportProfile(*record_, lib, dir_ / "missing.gkp", library()));
    EXPECT_FALSE(ImportProfile(*record_, lib, dir_, library())) << "a folder";
    EXPECT_EQ(0, std::memcmp(before.get(), record_.get(), kSettingsRecordSize));
    EXPECT_FALSE(fs::exists(library())) << "no merge, no library save";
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
