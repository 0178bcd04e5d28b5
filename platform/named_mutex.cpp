// SPDX-License-Identifier: MIT
#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/debug_output.h"
#include "platform/runtime_dir.h"

namespace orvel {

NamedLock::~NamedLock() {
    Release();
}

NamedLock::NamedLock(NamedLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

NamedLock& NamedLock::operator=(NamedLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void NamedLock::Release() {
    // Closing the only descriptor of the open file drops the flock. The lock file itself
    // stays: unlinking it would let a second process lock a new file of the same name while
    // a third still holds the old one.
    if (fd_ >= 0) close(std::exchange(fd_, -1));
}

namespace {

// The lock file at `file`, opened without following a link; -1 with errno when there is none
// to open, or ENOTSUP errno when the name holds something other than a plain file of ours.
int OpenLockFile(const std::filesystem::path& file) {
    // O_NONBLOCK so that a fifo at the name cannot hold us in open().
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        close(fd);
        errno = ENOTSUP;
        return -1;
    }
    return fd;
}

}  // namespace

LockAttempt NamedLock::TryAcquire(const std::filesystem::path& file, NamedLock& out) {
    out.Release();
    int fd = OpenLockFile(file);
    // A link or another kind of file at the name was not made by a holder of this lock. It is
    // cleared and the name tried again, a few times over for one that keeps coming back.
    for (int round = 0; fd < 0 && round < kForeignNameRounds; ++round) {
        if (errno != ELOOP && errno != ENOTSUP && errno != EISDIR && errno != ENXIO)
            return LockAttempt::Failed;
        if (!ClearForeignName(file, S_IFREG)) return LockAttempt::InTheWay;
        fd = OpenLockFile(file);
    }
    if (fd < 0) {
        NotePathInTheWay(file);
        return LockAttempt::InTheWay;
    }
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? LockAttempt::HeldElsewhere : LockAttempt::Failed;
    }
    out.fd_ = fd;
    return LockAttempt::Acquired;
}

SingleInstance TryAcquireSingleInstance(std::string_view name) {
    SingleInstance result;
    auto dir = RuntimeDir();
    if (!dir) return result;
    result.attempt =
        NamedLock::TryAcquire(*dir / RuntimeObjectFileName("mutex", name), result.lock);
    return result;
}

}  // namespace orvel
