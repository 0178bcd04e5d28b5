// SPDX-License-Identifier: MIT
#pragma once
// A stand-in for a keyboard's input device node: a FUSE file system served from a thread of the
// test, holding one file "event0" that answers the evdev ioctls the capture uses (key bits, keys
// down, grab) and gives queued input events to read() and poll().

#include <linux/input.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct fuse_pollhandle;

namespace orvel::testing {

class FuseNode;

class FuseEvdev {
public:
    // Mounts on a fresh folder; nullptr with `error` set when FUSE cannot be used here.
    static std::unique_ptr<FuseEvdev> Mount(std::string& error);
    ~FuseEvdev();

    const std::filesystem::path& folder() const;

    void SetKeysDown(std::set<uint16_t> codes);
    // Key events (each followed by a report end) for the next read.
    void QueueKeys(const std::vector<std::pair<uint16_t, int32_t>>& codeAndValue);
    bool grabbed();
    // Waits (bounded) until the device is grabbed or let go as asked; whether it is.
    bool WaitUntilGrabbed(bool grabbed);

    struct Ops;

private:
    FuseEvdev() = default;

    std::unique_ptr<FuseNode> node_;

    std::mutex lock_;
    std::condition_variable changed_;
    std::set<uint16_t> keysDown_;
    std::vector<input_event> input_;
    bool grabbed_ = false;
    fuse_pollhandle* pollHandle_ = nullptr;
};

}  // namespace orvel::testing
