// SPDX-License-Identifier: MIT
// Reading a file of ours: only a regular file within its limit is read; nothing at the name
// can make the reader wait or fill the memory.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "platform/bounded_file.h"
#include "platform/debug_output.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

class BoundedFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvel-bounded-XXXXXX";
        dir_ = mkdtemp(tmpl);
        ForgetUnreadFiles();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        ForgetUnreadFiles();
    }
    fs::path at() const { return dir_ / "file"; }
    fs::path dir_;
};

void Sparse(const fs::path& p, off_t size) {
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(BoundedFileTest, OnlyARegularFileWithinItsLimitIsRead) {
    constexpr std::size_t kLimit = 1000;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        FileReadStatus status;
        std::size_t bytes;  // read
        bool kept;          // a save must not replace it
    } cases[] = {
        {"nothing", [](const fs::path&) {}, FileReadStatus::Missing, 0, false},
        {"empty file", [](const fs::path& p) { std::ofstream{p}; }, FileReadStatus::Read, 0, false},
        {"file at the limit", [](const fs::path& p) { std::ofstream(p) << std::string(1000, 'x'); },
         FileReadStatus::Read, 1000, false},
        {"one byte over", [](const fs::path& p) { std::ofstream(p) << std::string(1001, 'x'); },
         FileReadStatus::TooLarge, 0, true},
        {"1 GB sparse file", [](const fs::path& p) { Sparse(p, off_t(1) << 30); },
         FileReadStatus::TooLarge, 0, true},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         FileReadStatus::NotRegular, 0, false},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         FileReadStatus::NotRegular, 0, false},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, FileReadStatus::NotRegular,
         0, false},
        {"link to a regular file", [](const fs::path& p) {
             std::ofstream(p.string() + ".target") << "abc";
             fs::create_symlink(p.string() + ".target", p);
         }, FileReadStatus::Read, 3, false},
    };
    // The file whole, and in pieces of at most 64 bytes: the same checks either way.
    std::string pieces;
    std::size_t largestPiece = 0;
    const std::function<FileRead()> readers[] = {
        [&] { return ReadRegularFile(at(), kLimit); },
        [&] {
            pieces.clear();
            largestPiece = 0;
            FileRead r = ReadRegularFileInPieces(at(), kLimit, 64, [&](std::string_view piece) {
                pieces += piece;
                largestPiece = std::max(largestPiece, piece.size());
            });
            EXPECT_TRUE(r.bytes.empty());
            EXPECT_LE(largestPiece, 64u);
            r.bytes = pieces;
            return r;
        },
    };
    for (const Case& c : cases) {
        for (std::size_t way = 0; way < std::size(readers); ++way) {
            SCOPED_TRACE(std::string(c.what) + (way == 0 ? ", whole" : ", in pieces"));
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            ForgetUnreadFiles();
            c.make(at());
            ScopedDebugCapture debug;
            const FileRead r = readers[way]();
            EXPECT_EQ(r.status, c.status);
            if (r.ok() || way == 0) {
                EXPECT_EQ(r.bytes.size(), c.bytes);
            }
            EXPECT_EQ(UnreadFileError(at()) != 0, c.kept);
            // A refusal is never silent.
            EXPECT_EQ(debug.text().find(at().string()) != std::string::npos, r.refused())
                << debug.text();
        }
    }
}

// A file that grows past its limit while it is read in pieces is refused and kept, although
// its size was within the limit when it was looked at; the pieces seen stop at one byte over.
TEST_F(BoundedFileTest, AFileThatGrowsPastItsLimitWhileReadInPiecesIsRefused) {
    std::ofstream(at()) << std::string(900, 'a');
    std::size_t seen = 0;
    const FileRead r = ReadRegularFileInPieces(at(), 1000, 300, [&](std::string_view piece) {
        if (seen == 0) std::ofstream(at(), std::ios::app) << std::string(5000, 'b');
        seen += piece.size();
    });
    EXPECT_EQ(r.status, FileReadStatus::TooLarge);
    EXPECT_EQ(seen, 1001u);
    EXPECT_EQ(UnreadFileError(at()), EFBIG);
}

// A prefix is read from a file of any size without the rest coming into memory.
TEST_F(BoundedFileTest, PrefixOfAHugeFileCostsOnlyThePrefix) {
    Sparse(at(), off_t(1) << 30);
    const long before = PeakKilobytes();
    const FileRead r = ReadRegularFilePrefix(at(), 105076);
    EXPECT_EQ(r.status, FileReadStatus::Read);
    EXPECT_EQ(r.bytes.size(), 105076u);
    EXPECT_EQ(r.size, std::uintmax_t(1) << 30);
    EXPECT_LT(PeakKilobytes() - before, 50 * 1024);
    EXPECT_EQ(UnreadFileError(at()), 0);
}

TEST_F(BoundedFileTest, AFileThatCannotBeReadIsKeptUntilForgotten) {
    std::ofstream(at()) << "user's";
    KeepUnreadFile(dir_ / "." / "file", EACCES);  // the same file by another spelling
    EXPECT_EQ(UnreadFileError(at()), EACCES);
    ForgetUnreadFiles();
    EXPECT_EQ(UnreadFileError(at()), 0);
}

}  // namespace
}  // namespace orvel
