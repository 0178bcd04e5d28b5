// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "settings/record_defaults.h"
#include "settings/settings_file.h"
#include "platform/bounded_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/unprivileged.h"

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

// The user's settings in a file this program cannot read now: it runs on the defaults, and
// neither its own save nor one after a change replaces the file.
TEST_F(SettingsFileTest, UnreadableFileIsNeverSavedOver) {
    std::vector<uint8_t> users(kSettingsRecordSize, 0x5A);
    WriteRaw(users);
    chmod(path_.c_str(), 0);
    const int status = testing::RunUnprivileged(dir_, [&] {
        ForgetUnreadFiles();
        const SettingsFileRead read = ReadSettingsFile(*record_, NoLanguageStrings(), path_);
        if (read.state != SettingsFileState::Unreadable || read.error != EACCES) return 1;
        if (record_->reservedA != 4) return 2;  // the defaults, in memory
        int error = 0;
        if (WriteSettingsFile(*record_, path_, &error)) return 3;
        if (error != -EACCES) return 4;
        return 0;
    });
    EXPECT_EQ(status, 0);
    chmod(path_.c_str(), 0644);
    EXPECT_EQ(ReadRaw(), users);
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A program that never read the file (config, while the agent held the settings) does not
// replace it either while it cannot be read.
TEST_F(SettingsFileTest, FileThatCannotBeReadNowIsNotReplacedByAnotherProgram) {
    WriteRaw(std::vector<uint8_t>(kSettingsRecordSize, 0x5A));
    chmod(path_.c_str(), 0);
    const int status = testing::RunUnprivileged(dir_, [&] {
        ForgetUnreadFiles();
        int error = 0;
        return !WriteSettingsFile(*record_, path_, &error) && error == -EACCES ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    chmod(path_.c_str(), 0644);
    EXPECT_EQ(ReadRaw(), std::vector<uint8_t>(kSettingsRecordSize, 0x5A));
}

// Read as far as it goes and reported; the first save keeps the damaged file aside whole.
TEST_F(SettingsFileTest, WrongSizeIsReportedAndKeptAsideBeforeTheSave) {
    struct Case {
        std::size_t size;
    } cases[] = {{0}, {100}, {kSettingsRecordSize + 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        fs::remove_all(dir_ / "Config");
        std::vector<uint8_t> damaged(c.size, 0x11);
        WriteRaw(damaged);
        ForgetUnreadFiles();
        const SettingsFileRead read = ReadSettingsFile(*record_, NoLanguageStrings(), path_);
        EXPECT_EQ(read.state, SettingsFileState::Damaged);
        EXPECT_EQ(read.size, c.size);
        EXPECT_EQ(DamagedSettingsFileSize(path_), std::optional<std::uintmax_t>(c.size));
        EXPECT_EQ(ReadRaw(), damaged) << "reading changes nothing on disk";
        ASSERT_TRUE(WriteSettingsFile(*record_, path_));
        EXPECT_EQ(ReadRaw().size(), kSettingsRecordSize);
        std::ifstream aside(dir_ / "Config" / "Config.data.damaged", std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(aside), {}), damaged);
        EXPECT_FALSE(DamagedSettingsFileSize(path_));
    }
    // A save that fails leaves the damaged file at its own name as well.
    fs::remove_all(dir_ / "Config");
    WriteRaw(std::vector<uint8_t>(100, 0x11));
    {
        testing::FileSizeLimit limit(1000);
        EXPECT_FALSE(WriteSettingsFile(*record_, path_));
    }
    EXPECT_EQ(ReadRaw(), std::vector<uint8_t>(100, 0x11));
    EXPECT_EQ(fs::file_size(dir_ / "Config" / "Config.data.damaged"), 100u);
    // A file of the right size is read as it is and nothing is put aside.
    fs::remove_all(dir_ / "Config");
    WriteRaw(std::vector<uint8_t>(kSettingsRecordSize, 0x22));
    EXPECT_EQ(ReadSettingsFile(*record_, NoLanguageStrings(), path_).state, SettingsFileState::Read);
    ASSERT_TRUE(WriteSettingsFile(*record_, path_));
    EXPECT_FALSE(fs::exists(dir_ / "Config" / "Config.data.damaged"));
}

// Nothing at the name can hold the program: a fifo (which no writer ever opens), a link to an
// endless device, a huge sparse file. The first two hold no settings and are replaced by
// the defaults; the huge one is read for one record and kept aside at the next save.
TEST_F(SettingsFileTest, FifoDeviceOrHugeFileAtTheNameDoesNotHoldTheReader) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        SettingsFileState state;
    } cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         SettingsFileState::Missing},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         SettingsFileState::Missing},
        {"1 GB sparse file", [](const fs::path& p) {
             int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(ftruncate(fd, off_t(1) << 30), 0);
             close(fd);
         }, SettingsFileState::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_ / "Config");
        fs::create_directories(dir_ / "Config");
        c.make(path_);
        int status = -1;
        ASSERT_TRUE(testing::EndsWithin(20, [&] {
            return int(ReadSettingsFile(*record_, NoLanguageStrings(), path_).state);
        }, &status)) << "the reader waited";
        EXPECT_EQ(status, int(c.state));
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
