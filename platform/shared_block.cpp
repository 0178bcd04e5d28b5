// SPDX-License-Identifier: MIT
#include "platform/shared_block.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/debug_output.h"
#include "platform/runtime_dir.h"

namespace orvel {
namespace {

// What the file holds before the data. `state` is written last by the creator, so a block
// that says kReady has a set-up mutex and the stated size. `creator` names the build that made
// the block (NUL-terminated; all zero in blocks of builds from before it was there), after
// the fields that every build reads at the same places.
struct BlockHeader {
    uint32_t state;
    uint32_t dataSize;
    pthread_mutex_t mutex;
    char creator[kSharedBlockCreatorMax + 1];
};
constexpr uint32_t kReady = 0x4F52424C;  // any value a zeroed or foreign file would not hold
constexpr std::size_t kDataOffset = 128;
static_assert(sizeof(BlockHeader) <= kDataOffset);

BlockHeader* Header(void* map) {
    return static_cast<BlockHeader*>(map);
}

std::size_t FileSize(std::size_t dataSize) {
    return kDataOffset + dataSize;
}

bool SameInode(int fd, const std::string& path) {
    struct stat a {
    }, b{};
    return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_nlink > 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int Flock(int fd, int op) {
    int rc;
    do {
        rc = flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

bool InitMutex(pthread_mutex_t* m) {
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) return false;
    // Error-checking, so that a thread that locks twice gets a failure instead of hanging.
    bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
              pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
              pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK) == 0 &&
              pthread_mutex_init(m, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

// Whether the header's mutex is of the kind InitMutex makes. A file that says it is a ready
// block may still be damaged or made by something else; the C library's lock calls trust the
// kind they find (a priority-protected one with a nonsense ceiling aborts the caller), so a
// block whose kind is not ours is not used. The kind is glibc's own field: it is set once at
// initialisation and never changed by locking.
bool IsOurMutexKind(const pthread_mutex_t* m) {
    static const int ours = [] {
        pthread_mutex_t fresh;
        if (!InitMutex(&fresh)) return -1;
        int kind = fresh.__data.__kind;
        pthread_mutex_destroy(&fresh);
        return kind;
    }();
    return ours != -1 && m->__data.__kind == ours;
}

}  // namespace

std::unique_ptr<SharedBlock> SharedBlock::Open(std::string_view name, std::size_t size,
                                               SharedBlockOpen* outcome) {
    auto say = [outcome](SharedBlockOpen o) {
        if (outcome) *outcome = o;
        return nullptr;
    };
    auto dir = RuntimeDir();
    if (!dir) return say(SharedBlockOpen::Missing);
    const std::string path = (*dir / RuntimeObjectFileName("shm", name)).string();

    // A few rounds, for a file that is replaced or removed while we look at it.
    for (int round = 0; round < 4; ++round) {
        int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        // A link at the name is nobody's block: it is not followed.
        if (fd < 0)
            return say(errno == ENOENT || errno == ELOOP ? SharedBlockOpen::Missing
                                                         : SharedBlockOpen::Unusable);
        if (Flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Nobody holds it: its holders are gone, and so, by rights, is the block.
            if (SameInode(fd, path)) unlink(path.c_str());
            close(fd);
            return say(SharedBlockOpen::Missing);
        }
        if (errno != EWOULDBLOCK || Flock(fd, LOCK_SH) != 0) {
            close(fd);
            return say(SharedBlockOpen::Unusable);
        }
        if (!SameInode(fd, path)) {  // its last holder removed it, or a creator replaced it
            close(fd);
            continue;
        }
        std::unique_ptr<SharedBlock> block(new SharedBlock);
        block->fd_ = fd;
        block->path_ = path;
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid() ||
            std::size_t(st.st_size) != FileSize(size))
            return say(SharedBlockOpen::Unusable);
        void* map = mmap(nullptr, FileSize(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED) return say(SharedBlockOpen::Unusable);
        block->map_ = map;
        block->mapSize_ = FileSize(size);
        BlockHeader* h = Header(map);
        if (std::atomic_ref(h->state).load(std::memory_order_acquire) != kReady ||
            h->dataSize != size || !IsOurMutexKind(&h->mutex))
            return say(SharedBlockOpen::Unusable);
        block->data_ = static_cast<std::byte*>(map) + kDataOffset;
        block->size_ = size;
        if (outcome) *outcome = SharedBlockOpen::Opened;
        return block;
    }
    return say(SharedBlockOpen::Unusable);
}

std::string SharedBlock::creator() const {
    const char* c = Header(map_)->creator;
    return std::string(c, strnlen(c, kSharedBlockCreatorMax));
}

std::unique_ptr<SharedBlock> SharedBlock::Create(std::string_view name, std::size_t size,
                                                 std::string_view creator) {
    // A live block of another build stays with those who hold it: the layout of its data
    // may not be ours. A fresh one takes its name.
    if (auto live = Open(name, size);
        live && live->creator() == creator.substr(0, kSharedBlockCreatorMax)) {
        // A creator that died holding the lock left it abandoned. The new creator is about to
        // publish its own record over whatever half copy that one left, so it mends the lock
        // now rather than losing that first publish to the abandonment.
        live->MendAbandonedLock();
        return live;
    }

    auto dir = RuntimeDir();
    if (!dir || size > UINT32_MAX) return nullptr;
    const std::string path = (*dir / RuntimeObjectFileName("shm", name)).string();
    // Built under a temporary name and renamed into place whole, so that nobody ever opens a
    // half-made block.
    const std::string temp = path + ".new-" + std::to_string(getpid());
    // The rename below replaces a link or a stray file; a folder at the name must go first.
    if (!ClearForeignName(path, S_IFREG)) return nullptr;
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    std::unique_ptr<SharedBlock> block(new SharedBlock);
    block->fd_ = fd;
    block->path_ = path;
    auto fail = [&temp] {
        unlink(temp.c_str());
        return nullptr;
    };
    if (Flock(fd, LOCK_SH) != 0 || ftruncate(fd, off_t(FileSize(size))) != 0) return fail();
    void* map = mmap(nullptr, FileSize(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return fail();
    block->map_ = map;
    block->mapSize_ = FileSize(size);
    BlockHeader* h = Header(map);
    if (!InitMutex(&h->mutex)) return fail();
    h->dataSize = uint32_t(size);
    creator = creator.substr(0, kSharedBlockCreatorMax);
    if (!creator.empty()) std::memcpy(h->creator, creator.data(), creator.size());
    std::atomic_ref(h->state).store(kReady, std::memory_order_release);
    // A folder that appears at the name meanwhile is cleared again, a few times over.
    bool placed = false;
    for (int round = 0; !placed && round < kForeignNameRounds; ++round) {
        placed = rename(temp.c_str(), path.c_str()) == 0;
        if (placed) break;
        if (errno != EISDIR && errno != ENOTEMPTY && errno != EEXIST) return fail();
        if (!ClearForeignName(path, S_IFREG)) return fail();
    }
    if (!placed) {
        NotePathInTheWay(path);
        return fail();
    }
    block->data_ = static_cast<std::byte*>(map) + kDataOffset;
    block->size_ = size;
    return block;
}

SharedBlock::~SharedBlock() {
    if (map_) munmap(map_, mapSize_);
    if (fd_ < 0) return;
    // The last holder takes the block away with it. Holders keep a shared lock, so an
    // exclusive one is granted only when nobody else holds the file.
    if (Flock(fd_, LOCK_EX | LOCK_NB) == 0 && SameInode(fd_, path_)) unlink(path_.c_str());
    close(fd_);
}

LockResult SharedBlock::Lock() {
    pthread_mutex_t* m = &Header(map_)->mutex;
    int rc = pthread_mutex_lock(m);
    if (rc == 0) return LockResult::Acquired;
    if (rc == EOWNERDEAD) {
        // The holder died in the middle of its copy. Mend the lock for everyone after us and
        // give it back; this caller's copy is the one that is skipped.
        pthread_mutex_consistent(m);
        pthread_mutex_unlock(m);
        DebugOutput("shared block: lock abandoned by a process that ended while holding it\n");
        return LockResult::Abandoned;
    }
    return LockResult::Failed;
}

void SharedBlock::MendAbandonedLock() {
    pthread_mutex_t* m = &Header(map_)->mutex;
    int rc = pthread_mutex_trylock(m);
    if (rc == EOWNERDEAD) {
        pthread_mutex_consistent(m);
        DebugOutput("shared block: lock abandoned by a process that ended while holding it\n");
    }
    if (rc == 0 || rc == EOWNERDEAD) pthread_mutex_unlock(m);
}

void SharedBlock::Unlock() {
    pthread_mutex_unlock(&Header(map_)->mutex);
}

}  // namespace orvel
