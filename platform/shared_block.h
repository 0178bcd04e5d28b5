// SPDX-License-Identifier: MIT
#pragma once
// A named block of memory shared between the programs, with the lock that guards it.
//
// The block is a file in the private runtime folder (mode 0600) that every user maps: a small
// header with a process-shared robust mutex, then the data bytes. It lives as long as someone
// holds it, as a named mapping does: each holder keeps a shared flock on the file, the last one
// to close removes it, and a file that nobody holds (its holders were killed) counts as missing
// and is cleared away by the next one to look. So nothing a killed program leaves blocks the
// next start, and a program that opens the block only while its creator runs.
//
// The mutex is robust: when a holder dies holding it, the next Lock() learns so (Abandoned),
// makes the mutex consistent and releases it again, so the one copy that finds it abandoned is
// skipped and the next one proceeds normally.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace orvel {

enum class LockResult {
    Acquired,   // the caller holds the lock and must Unlock()
    Abandoned,  // its holder died; the lock was mended and released: the caller holds nothing
    Failed,     // the lock is unusable; the caller holds nothing
};

// A lock between processes. An interface so that users of the block can be tested against
// every outcome without arranging each one.
class ProcessLock {
  public:
    virtual ~ProcessLock() = default;
    virtual LockResult Lock() = 0;  // waits without limit
    virtual void Unlock() = 0;
};

enum class SharedBlockOpen {
    Opened,
    Missing,  // nobody holds a block of that name (for the agent's block: the agent is not running)
    Unusable,  // a block exists but could not be mapped, or is not what it should be
};

// The longest creator name a block keeps.
inline constexpr std::size_t kSharedBlockCreatorMax = 31;

class SharedBlock final : public ProcessLock {
  public:
    // The creating side. Re-uses a live block of that name made by the same `creator` (one
    // the other program still holds from an earlier creator), mending its lock if that creator
    // died holding it; else makes a fresh one, stamped with `creator`, and puts it in place
    // atomically; the content of a fresh block is zero. nullptr when neither is possible.
    static std::unique_ptr<SharedBlock> Create(std::string_view name, std::size_t size,
                                               std::string_view creator = {});
    // The opening side: the live block of that name, of exactly `size` data bytes.
    static std::unique_ptr<SharedBlock> Open(std::string_view name, std::size_t size,
                                             SharedBlockOpen* outcome = nullptr);
    ~SharedBlock() override;
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // The data bytes. Touch them only while holding the lock.
    std::span<std::byte> bytes() const { return {data_, size_}; }
    // Who made the block, as given to Create (at most kSharedBlockCreatorMax bytes); empty for
    // a block of a build that did not say.
    std::string creator() const;

    LockResult Lock() override;
    void Unlock() override;

  private:
    SharedBlock() = default;
    // Mends the lock when its last holder died holding it; leaves a held or free lock as it is.
    void MendAbandonedLock();
    int fd_ = -1;
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    std::byte* data_ = nullptr;
    std::size_t size_ = 0;
    std::string path_;
};

}  // namespace orvel
