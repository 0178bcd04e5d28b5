#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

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

LockAttempt NamedLock::TryAcquire(const std::filesystem::path& file, NamedLock& out) {
    out.Release();
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return LockAttempt::Failed;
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
