// SPDX-License-Identifier: MIT
#pragma once
// The file system half of a stand-in device node: a FUSE file system served from a thread of
// the test, with one file in its root. The device (hidraw, evdev) gives the file's open, read,
// write, ioctl and poll; this answers for the folder, its listing and the file's attributes,
// and mounts and unmounts. The device's callbacks find it through Owner().

#define FUSE_USE_VERSION 35
#include <fuse.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace orvel::testing {

class FuseNode {
  public:
    // Mounts on a fresh folder named after `tag`, holding the file `name`; the device's
    // callbacks are taken from `deviceOps` and reach `owner` through Owner(). nullptr with
    // `error` set when FUSE cannot be used here.
    static std::unique_ptr<FuseNode> Mount(const char* tag, const char* name,
                                           const fuse_operations& deviceOps, void* owner,
                                           std::string& error);
    // Ends the loop and unmounts; the owner releases what its callbacks kept only after this.
    void Stop();
    ~FuseNode();

    const std::filesystem::path& folder() const { return mountPoint_; }
    std::filesystem::path file() const { return mountPoint_ / name_; }

    // The device object of the file system whose callback is running.
    template <class Device>
    static Device* Owner() {
        return static_cast<Device*>(static_cast<FuseNode*>(fuse_get_context()->private_data)->owner_);
    }

    struct Ops;

  private:
    FuseNode() = default;

    std::string name_;
    std::string path_;  // "/" + name_, as FUSE names it
    void* owner_ = nullptr;
    std::filesystem::path mountPoint_;
    fuse* fuse_ = nullptr;
    std::thread loop_;
};

}  // namespace orvel::testing
