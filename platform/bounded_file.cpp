// SPDX-License-Identifier: MIT
#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/debug_output.h"

namespace orvel {
namespace {

std::mutex& KeptMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, int>& Kept() {
    static std::map<std::string, int> kept;
    return kept;
}

std::string Key(const std::filesystem::path& path) {
    return path.lexically_normal().string();
}

void Say(const std::filesystem::path& path, const FileRead& r, std::size_t limit) {
    DebugPrintf("file: %s: %s; not read\n", path.c_str(), FileReadReason(r, limit).c_str());
}

// `whole`: a file over `limit` is refused; else its first `limit` bytes are read.
FileRead Read(const std::filesystem::path& path, std::size_t limit, bool whole) {
    FileRead r;
    // Looked at before it is opened, so that opening a device or a fifo has no effect at all;
    // a link is followed, as the installed programs find their data through links.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return r;
        r.status = FileReadStatus::Unreadable;
        r.error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        r.status = FileReadStatus::NotRegular;
    }
    // Opened without waiting and checked again: what is there now may not be what was looked at.
    int fd = -1;
    if (r.status == FileReadStatus::Missing) {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return r;
            r.status = FileReadStatus::Unreadable;
            r.error = errno;
        } else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            r.status = FileReadStatus::NotRegular;
        }
    }
    if (r.status == FileReadStatus::Missing) {
        r.size = std::uintmax_t(st.st_size);
        if (whole && r.size > limit) r.status = FileReadStatus::TooLarge;
    }
    if (r.status == FileReadStatus::Missing) {
        // Read to the end, however the size changed since the look at it, but never past
        // the cap: one byte more than allowed tells that a whole file is too large.
        const std::size_t cap = whole ? limit + 1 : limit;
        r.bytes.resize(std::size_t(std::min<std::uintmax_t>(r.size + 1, cap)));
        std::size_t done = 0;
        while (done < cap) {
            if (done == r.bytes.size()) r.bytes.resize(std::min(cap, 2 * done + 4096));
            ssize_t n = read(fd, r.bytes.data() + done, r.bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.status = FileReadStatus::Unreadable;
                r.error = errno;
            }
            if (n <= 0) break;
            done += std::size_t(n);
        }
        r.bytes.resize(done);
        if (r.status == FileReadStatus::Missing) {
            if (whole && done > limit) {
                r.status = FileReadStatus::TooLarge;
                r.size = std::max<std::uintmax_t>(r.size, done);
            } else {
                r.status = FileReadStatus::Read;
            }
        }
    }
    if (fd >= 0) close(fd);
    if (r.status == FileReadStatus::Read) return r;
    r.bytes = {};
    Say(path, r, limit);
    // A regular file that is there and holds something is the user's, read or not.
    if (r.status == FileReadStatus::Unreadable)
        KeepUnreadFile(path, r.error);
    else if (r.status == FileReadStatus::TooLarge)
        KeepUnreadFile(path, EFBIG);
    return r;
}

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
    return Read(path, limit, true);
}

FileRead ReadRegularFilePrefix(const std::filesystem::path& path, std::size_t limit) {
    return Read(path, limit, false);
}

std::string FileReadReason(const FileRead& read, std::size_t limit) {
    switch (read.status) {
        case FileReadStatus::Read:
            return "read";
        case FileReadStatus::Missing:
            return "missing";
        case FileReadStatus::NotRegular:
            return "not a regular file";
        case FileReadStatus::TooLarge:
            return "larger than " + std::to_string(limit) + " bytes";
        case FileReadStatus::Unreadable:
            return std::strerror(read.error);
    }
    return {};
}

void KeepUnreadFile(const std::filesystem::path& path, int error) {
    std::lock_guard lock(KeptMutex());
    Kept().emplace(Key(path), error);
}

int UnreadFileError(const std::filesystem::path& path) {
    {
        std::lock_guard lock(KeptMutex());
        auto it = Kept().find(Key(path));
        if (it != Kept().end()) return it->second;
    }
    // Only a regular file that this user cannot read is kept; anything else at the name holds
    // no settings of the user's and is replaced.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return 0;
    }
    return errno == ENOENT ? 0 : errno;
}

void ForgetUnreadFiles() {
    std::lock_guard lock(KeptMutex());
    Kept().clear();
}

}  // namespace orvel
