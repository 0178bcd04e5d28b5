// SPDX-License-Identifier: MIT
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace orvel {
namespace {

bool WriteAll(int fd, std::span<const std::byte> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;  // a write that makes no progress: the disk is full
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

FileReplacement::FileReplacement(const std::filesystem::path& path) : path_(path) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    temporary_ = path.string() + ".XXXXXX";
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
        Failed();
        return;
    }
    // mkstemp makes the file 0600; settings are the user's own, but keep the usual mode so
    // that a file replaced by us looks like one the user made.
    ::fchmod(fd_, 0644);
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) {  // never committed
        ::close(fd_);
        ::unlink(temporary_.c_str());
    }
}

bool FileReplacement::Failed() {
    if (failure_ == 0) failure_ = errno ? errno : EIO;
    return false;
}

bool FileReplacement::Write(std::span<const std::byte> bytes) {
    if (failure_ != 0 || fd_ < 0) return false;
    if (!WriteAll(fd_, bytes)) return Failed();
    written_ += bytes.size();
    // The disk starts on what is written while the rest is made: the flush at the end then
    // waits for less. Only a start: whether it reached the disk is the flush's to say.
    if (written_ - started_ >= kStartWritingAfter) {
        ::sync_file_range(fd_, off_t(started_), off_t(written_ - started_), SYNC_FILE_RANGE_WRITE);
        started_ = written_;
    }
    return true;
}

bool FileReplacement::Commit(int* error) {
    if (fd_ < 0) {  // no temporary file, or committed before
        if (error) *error = committed_ ? 0 : failure_;
        return committed_;
    }
    bool ok = failure_ == 0;
    if (ok) ok = ::fsync(fd_) == 0 || Failed();
    ok = (::close(fd_) == 0 || Failed()) && ok;
    fd_ = -1;
    if (ok) ok = ::rename(temporary_.c_str(), path_.c_str()) == 0 || Failed();
    if (!ok) ::unlink(temporary_.c_str());
    committed_ = ok;
    if (error) *error = ok ? 0 : failure_;
    return ok;
}

bool ReplaceFileContents(const std::filesystem::path& path, std::span<const std::byte> bytes,
                         int* error) {
    FileReplacement file(path);
    file.Write(bytes);
    return file.Commit(error);
}

}  // namespace orvel
