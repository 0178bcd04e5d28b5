// SPDX-License-Identifier: MIT
#include "tests/support/fuse_node.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvel::testing {
namespace {

// A lookup of this name ends the loop from inside, once it has answered.
constexpr const char* kStopName = "/.stop";

FuseNode* Self() { return static_cast<FuseNode*>(fuse_get_context()->private_data); }

// A user other than root mounts through the set-user-id fusermount3 of the fuse3 package;
// a build system (a package build's clean chroot) may have /dev/fuse without it.
bool HasFusermount() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(at, end - at);
        if (!dir.empty() && access((dir + "/fusermount3").c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

struct FuseNode::Ops {
    static int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
        std::memset(st, 0, sizeof *st);
        if (std::strcmp(path, "/") == 0) {
            st->st_mode = S_IFDIR | 0700;
            st->st_nlink = 2;
        } else if (path == Self()->path_) {
            st->st_mode = S_IFREG | 0600;
            st->st_nlink = 1;
        } else {
            if (std::strcmp(path, kStopName) == 0) fuse_exit(fuse_get_context()->fuse);
            return -ENOENT;
        }
        st->st_uid = getuid();
        st->st_gid = getgid();
        return 0;
    }

    static int ReadDir(const char*, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                       fuse_readdir_flags) {
        fill(buf, ".", nullptr, 0, fuse_fill_dir_flags(0));
        fill(buf, "..", nullptr, 0, fuse_fill_dir_flags(0));
        fill(buf, Self()->name_.c_str(), nullptr, 0, fuse_fill_dir_flags(0));
        return 0;
    }
};

std::unique_ptr<FuseNode> FuseNode::Mount(const char* tag, const char* name,
                                          const fuse_operations& deviceOps, void* owner,
                                          std::string& error) {
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        error = "/dev/fuse is missing or not usable here";
        return nullptr;
    }
    if (geteuid() != 0 && !HasFusermount()) {
        error = "/dev/fuse needs fusermount3 for a user, and it is not installed";
        return nullptr;
    }
    std::unique_ptr<FuseNode> self(new FuseNode);
    self->name_ = name;
    self->path_ = std::string("/") + name;
    self->owner_ = owner;
    std::string dir =
        (std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
    if (!mkdtemp(dir.data())) {
        error = "mkdtemp failed";
        return nullptr;
    }
    self->mountPoint_ = dir;

    fuse_operations ops = deviceOps;
    ops.getattr = Ops::GetAttr;
    ops.readdir = Ops::ReadDir;
    std::string arg0 = tag;
    char* argv[] = {arg0.data(), nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, argv);
    self->fuse_ = fuse_new(&args, &ops, sizeof ops, self.get());
    fuse_opt_free_args(&args);
    if (!self->fuse_ || fuse_mount(self->fuse_, dir.c_str()) != 0) {
        error = "cannot mount a FUSE file system on " + dir;
        if (self->fuse_) fuse_destroy(self->fuse_);
        self->fuse_ = nullptr;
        rmdir(dir.c_str());
        return nullptr;
    }
    self->loop_ = std::thread([f = self->fuse_] { fuse_loop(f); });
    return self;
}

void FuseNode::Stop() {
    if (!loop_.joinable()) return;
    // Ended from inside, after the lookup has been answered: an unmount from outside while the
    // loop runs could close its descriptor under a read.
    (void)access((mountPoint_ / (kStopName + 1)).c_str(), F_OK);
    loop_.join();
    fuse_unmount(fuse_);
}

FuseNode::~FuseNode() {
    if (!fuse_) return;
    Stop();
    fuse_destroy(fuse_);
    rmdir(mountPoint_.c_str());
}

}  // namespace orvel::testing
