// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "settings/record_defaults.h"
#include "settings/settings_file.h"
#include "tests/support/file_size_limit.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvel-settings-XXXXXX";
        dir_ = mkdtemp(tmpl);
        path_ = dir_ / "Config" / "Config.data";
        record_ = std::make_unique<SettingsRecord>();
        std::memset(record_.get(), 0, sizeof(SettingsRecord));
    }
    void TearDown() override { fs::remove_all(dir_); }

    void WriteRaw(const std::vector<uint8_t>& bytes) {
        fs::create_directories(path_.parent_path());
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> ReadRaw() {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(record_.get()); }

    fs::path dir_, path_;
    std::unique_ptr<SettingsRecord> record_;
};

TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndCreatesConfigFolderAndFile) {
    ReadSettingsFile(*record_, NoLanguageStrings(), path_);
    EXPECT_EQ(record_->reservedA, 4);
    auto onDisk = ReadRaw();
    ASSERT_EQ(onDisk.size(), kSettingsRecordSize);
    EXPECT_EQ(0, std::memcmp(onDisk.data(), bytes(), kSettingsRecordSize));
}

TEST_F(SettingsFileTest, UnreadableFileGivesDefaultsAndIsLeftAlone) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make;  // false: cannot be arranged here
    } cases[] = {
        {"a folder at the file's name", [](const fs::path& p) {
             return fs::create_directories(p);
         }},
        {"a file this user may not read", [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << std::string(200, '\x77');
             chmod(p.c_str(), 0);
             return geteuid() != 0;  // root reads it anyway
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path_.parent_path());
        fs::create_directories(path_.parent_path());
        if (!c.make(path_)) continue;
        std::memset(record_.get(), 0, sizeof(SettingsRecord));
        ReadSettingsFile(*record_, NoLanguageStrings(), path_);
        EXPECT_EQ(record_->reservedA, 4);
        EXPECT_EQ(record_->profiles[4].keys[0].keyCode1, 0xE0);
        // What holds the user's settings is not replaced by the defaults.
        EXPECT_EQ(std::distance(fs::directory_iterator(path_.parent_path()), {}), 1);
        chmod(path_.c_str(), 0700);
    }
}

TEST_F(SettingsFileTest, ShortFileFillsOnlyTheBeginning) {
    WriteRaw(std::vector<uint8_t>(100, 0x11));
    ReadSettingsFile(*record_, NoLanguageStrings(), path_);
    EXPECT_EQ(bytes()[99], 0x11);
    EXPECT_EQ(bytes()[100], 0);
    EXPECT_EQ(bytes()[kSettingsRecordSize - 1], 0);
    EXPECT_EQ(ReadRaw().size(), 100u) << "a file that could be read is not rewritten";
}

TEST_F(SettingsFileTest, LongerFileExtraBytesIgnored) {
    std::vector<uint8_t> data(kSettingsRecordSize + 50, 0x22);
    data[kSettingsRecordSize - 1] = 0x33;
    WriteRaw(data);
    ReadSettingsFile(*record_, NoLanguageStrings(), path_);
    EXPECT_EQ(bytes()[kSettingsRecordSize - 1], 0x33);
}

TEST_F(SettingsFileTest, WriteRoundTripsAndLeavesNoTemporaryFiles) {
    MakeDefaultRecord(*record_, NoLanguageStrings());
    record_->currentProfile = 3;
    ASSERT_TRUE(WriteSettingsFile(*record_, path_));
    auto copy = std::make_unique<SettingsRecord>();
    ReadSettingsFile(*copy, NoLanguageStrings(), path_);
    EXPECT_EQ(0, std::memcmp(copy.get(), record_.get(), kSettingsRecordSize));
    EXPECT_EQ(std::distance(fs::directory_iterator(path_.parent_path()), {}), 1);
}

TEST_F(SettingsFileTest, FailedWriteKeepsThePreviousFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    WriteRaw(std::vector<uint8_t>(kSettingsRecordSize, 0x44));
    chmod(path_.parent_path().c_str(), 0500);
    MakeDefaultRecord(*record_, NoLanguageStrings());
    int error = 0;
    EXPECT_FALSE(WriteSettingsFile(*record_, path_, &error));
    EXPECT_EQ(error, EACCES);
    chmod(path_.parent_path().c_str(), 0700);
    auto onDisk = ReadRaw();
    ASSERT_EQ(onDisk.size(), kSettingsRecordSize);
    EXPECT_EQ(onDisk[0], 0x44);
}

TEST_F(SettingsFileTest, FullDiskKeepsThePreviousFileWhole) {
    WriteRaw(std::vector<uint8_t>(kSettingsRecordSize, 0x66));
    MakeDefaultRecord(*record_, NoLanguageStrings());
    {
        testing::FileSizeLimit limit(1000);  // the disk fills after 1000 bytes
        int error = 0;
        EXPECT_FALSE(WriteSettingsFile(*record_, path_, &error));
        EXPECT_EQ(error, EFBIG) << "the caller learns why";
    }
    auto onDisk = ReadRaw();
    ASSERT_EQ(onDisk.size(), kSettingsRecordSize);
    EXPECT_EQ(onDisk[0], 0x66);
    EXPECT_EQ(std::distance(fs::directory_iterator(path_.parent_path()), {}), 1)
        << "temporary file removed";
}

TEST_F(SettingsFileTest, FailedRenameKeepsThePreviousFile) {
    // The temporary file is written, but it cannot be renamed over a folder of that name.
    WriteRaw(std::vector<uint8_t>(kSettingsRecordSize, 0x55));
    fs::path full = dir_ / "full";
    fs::create_directories(full);
    fs::path bogus = full / "Config.data";
    fs::create_directories(bogus);
    MakeDefaultRecord(*record_, NoLanguageStrings());
    int error = 0;
    EXPECT_FALSE(WriteSettingsFile(*record_, bogus, &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_TRUE(fs::is_directory(bogus));
    EXPECT_EQ(std::distance(fs::directory_iterator(full), {}), 1) << "temporary file removed";
    EXPECT_EQ(ReadRaw()[0], 0x55);
}

}  // namespace
}  // namespace orvel
