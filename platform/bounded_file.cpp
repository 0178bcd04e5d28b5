// SPDX-License-Identifier: MIT
#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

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

// The file at `path` opened for reading, or -1 with the outcome in `r`. It is looked at
// before it is opened, so that opening a device or a fifo has no effect at all, then opened
// without waiting and looked at again: what is there now may not be what was looked at. A
// link is followed, as the installed programs find their data through links.
int OpenRegular(const std::filesystem::path& path, FileRead& r) {
    auto fail = [&r](FileReadStatus status, int error) {
        r.status = status;
        r.error = error;
        return -1;
    };
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return fail(FileReadStatus::Missing, 0);
        return fail(FileReadStatus::Unreadable, errno);
    }
    if (!S_ISREG(st.st_mode)) return fail(FileReadStatus::NotRegular, 0);
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Unreadable,
                            errno == ENOENT ? 0 : errno);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail(FileReadStatus::NotRegular, 0);
    }
    r.size = std::uintmax_t(st.st_size);
    return fd;
}

// Reads to the end, however the size changed since the look at it, but never past `cap`
// bytes; false with errno on a failed read.
bool ReadUpTo(int fd, std::size_t cap, std::uintmax_t sizeHint, std::string& bytes) {
    bytes.resize(std::size_t(std::min<std::uintmax_t>(sizeHint + 1, cap)));
    std::size_t done = 0;
    bool ok = true;
    while (done < cap) {
        if (done == bytes.size()) bytes.resize(std::min(cap, 2 * done + 4096));
        ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    bytes.resize(done);
    return ok;
}

// Hands the file's bytes to `consume` as they come, never more than `cap` in all, each read
// into the same `piece` bytes at `buffer`; the number of bytes read, or -1 with errno on a
// failed read.
long long ReadPieces(int fd, std::size_t cap, char* buffer, std::size_t piece,
                     const std::function<void(std::string_view)>& consume) {
    std::size_t done = 0;
    while (done < cap) {
        ssize_t n = read(fd, buffer, std::min(piece, cap - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += std::size_t(n);
        consume(std::string_view(buffer, std::size_t(n)));
    }
    return (long long)done;
}

// The outcome of a read that ended with `done` bytes (-1: failed), for a file that was
// opened and looked at in `r`; `whole`: a file over `limit` is too large.
void Conclude(FileRead& r, long long done, std::size_t limit, bool whole) {
    if (done < 0) {
        r.status = FileReadStatus::Unreadable;
        r.error = errno;
    } else if (whole && std::size_t(done) > limit) {
        r.status = FileReadStatus::TooLarge;
        r.size = std::max<std::uintmax_t>(r.size, std::uintmax_t(done));
    } else {
        r.status = FileReadStatus::Read;
    }
}

// A refusal told once and, for a file that is there and holds something, noted.
FileRead Refused(const std::filesystem::path& path, FileRead r, std::size_t limit) {
    r.bytes = {};
    Say(path, r, limit);
    // A regular file that is there and holds something is the user's, read or not.
    if (r.status == FileReadStatus::Unreadable)
        KeepUnreadFile(path, r.error);
    else if (r.status == FileReadStatus::TooLarge)
        KeepUnreadFile(path, EFBIG);
    return r;
}

// `whole`: a file over `limit` is refused; else its first `limit` bytes are read.
FileRead Read(const std::filesystem::path& path, std::size_t limit, bool whole) {
    FileRead r;
    int fd = OpenRegular(path, r);
    if (fd >= 0) {
        // One byte more than allowed tells that a whole file is too large.
        const std::size_t cap = whole ? limit + 1 : limit;
        if (whole && r.size > limit) {
            r.status = FileReadStatus::TooLarge;
        } else {
            const bool ok = ReadUpTo(fd, cap, r.size, r.bytes);
            Conclude(r, ok ? (long long)r.bytes.size() : -1, limit, whole);
        }
        close(fd);
    }
    if (r.status == FileReadStatus::Read || r.status == FileReadStatus::Missing) return r;
    return Refused(path, std::move(r), limit);
}

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
    return Read(path, limit, true);
}

FileRead ReadRegularFileInPieces(const std::filesystem::path& path, std::size_t limit,
                                 std::size_t piece,
                                 const std::function<void(std::string_view)>& consume) {
    FileRead r;
    const int fd = OpenRegular(path, r);
    if (fd < 0) return r.status == FileReadStatus::Missing ? r : Refused(path, std::move(r), limit);
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closeAtEnd{fd};
    if (r.size > limit) {
        r.status = FileReadStatus::TooLarge;
    } else {
        piece = std::max<std::size_t>(piece, 1);
        // Not zeroed: each read fills what is handed on.
        const std::unique_ptr<char[]> buffer(new char[piece]);
        Conclude(r, ReadPieces(fd, limit + 1, buffer.get(), piece, consume), limit, true);
    }
    if (r.status == FileReadStatus::Read) return r;
    return Refused(path, std::move(r), limit);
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
