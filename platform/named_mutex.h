// SPDX-License-Identifier: MIT
#pragma once
// Locks by name that live exactly as long as their holder: an advisory lock (flock) on a lock
// file in the private runtime folder. The kernel drops the lock when the holding process ends,
// however it ends, so nothing a crashed program leaves behind blocks the next one.

#include <filesystem>
#include <string_view>

namespace orvel {

enum class LockAttempt {
    Acquired,       // this process holds the lock now
    HeldElsewhere,  // a live process holds it
    Failed,         // no runtime folder, or the lock file could not be opened
    InTheWay,       // something not ours is at the lock file's name and stays there
};

class NamedLock {
  public:
    NamedLock() = default;  // holds nothing
    ~NamedLock();
    NamedLock(NamedLock&& other) noexcept;
    NamedLock& operator=(NamedLock&& other) noexcept;
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Takes the lock on `file` without waiting. The descriptor is close-on-exec, so programs
    // started by the holder never inherit (and so never prolong) the lock.
    static LockAttempt TryAcquire(const std::filesystem::path& file, NamedLock& out);

    bool held() const { return fd_ >= 0; }
    void Release();

  private:
    int fd_ = -1;
};

struct SingleInstance {
    LockAttempt attempt = LockAttempt::Failed;
    NamedLock lock;  // keep it for the life of the program
};

// The single-instance mutex of a program, by name (for example "Orvel_Gaming_Keyboard_MUTEX").
SingleInstance TryAcquireSingleInstance(std::string_view name);

}  // namespace orvel
