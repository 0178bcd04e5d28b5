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

bool ReplaceFileContents(const std::filesystem::path& path, std::span<const std::byte> bytes,
                         int* error) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

    int failure = 0;
    auto failed = [&failure] {
        if (failure == 0) failure = errno ? errno : EIO;
        return false;
    };
    std::string tmp = path.string() + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        failed();
        if (error) *error = failure;
        return false;
    }
    // mkstemp makes the file 0600; settings are the user's own, but keep the usual mode so
    // that a file replaced by us looks like one the user made.
    ::fchmod(fd, 0644);
    bool ok = (WriteAll(fd, bytes) && ::fsync(fd) == 0) || failed();
    ok = (::close(fd) == 0 || failed()) && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0 || failed();
    if (!ok) ::unlink(tmp.c_str());
    if (error) *error = ok ? 0 : failure;
    return ok;
}

}  // namespace orvel
