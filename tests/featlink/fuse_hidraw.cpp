// SPDX-License-Identifier: MIT
#define FUSE_USE_VERSION 35
#include "tests/featlink/fuse_hidraw.h"

#include <fuse.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvel::test {

namespace {

constexpr const char* kNode = "/hidraw0";
constexpr const char* kStopName = "/.stop";
constexpr int kDescriptorSize = 32;

FuseHidraw* Self() {
    return static_cast<FuseHidraw*>(fuse_get_context()->private_data);
}

}  // namespace

struct FuseHidraw::Ops {
    static int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
        std::memset(st, 0, sizeof *st);
        if (std::strcmp(path, "/") == 0) {
            st->st_mode = S_IFDIR | 0700;
            st->st_nlink = 2;
        } else if (std::strcmp(path, kNode) == 0) {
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

    static int Open(const char* path, fuse_file_info* fi) {
        if (std::strcmp(path, kNode) != 0) return -ENOENT;
        // Reads are whole reports, as on a character device.
        fi->direct_io = 1;
        fi->nonseekable = 1;
        return 0;
    }

    static int Read(const char*, char* buf, size_t size, off_t, fuse_file_info*) {
        auto* self = Self();
        std::lock_guard lock(self->lock_);
        if (self->input_.empty()) return -EAGAIN;
        auto report = std::move(self->input_.front());
        self->input_.erase(self->input_.begin());
        size_t n = std::min(size, report.size());
        std::memcpy(buf, report.data(), n);
        return int(n);
    }

    static int Write(const char*, const char*, size_t size, off_t, fuse_file_info*) {
        return int(size);
    }

    static int Ioctl(const char*, unsigned int cmd, void*, fuse_file_info*, unsigned int flags,
                     void* data) {
        if (flags & FUSE_IOCTL_COMPAT) return -ENOSYS;
        auto* self = Self();
        if (cmd == HIDIOCGRDESCSIZE) {
            *static_cast<int*>(data) = kDescriptorSize;
            return 0;
        }
        const unsigned size = _IOC_SIZE(cmd);
        auto* bytes = static_cast<uint8_t*>(data);
        std::lock_guard lock(self->lock_);
        if (cmd == HIDIOCSFEATURE(size)) {
            self->setReports_.emplace_back(bytes, bytes + size);
            return int(size);
        }
        if (cmd == HIDIOCGFEATURE(size)) {
            const auto& answer = self->featureAnswer_;
            unsigned n = std::min<unsigned>(size, unsigned(answer.size()));
            if (n > 1) std::memcpy(bytes + 1, answer.data() + 1, n - 1);
            return int(n);
        }
        return -ENOTTY;
    }

    static int Poll(const char*, fuse_file_info*, fuse_pollhandle* ph, unsigned* revents) {
        auto* self = Self();
        std::lock_guard lock(self->lock_);
        if (ph) {
            if (self->pollHandle_) fuse_pollhandle_destroy(self->pollHandle_);
            self->pollHandle_ = ph;
        }
        *revents = POLLOUT | (self->input_.empty() ? 0 : POLLIN);
        return 0;
    }

    static int ReadDir(const char*, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                       fuse_readdir_flags) {
        fill(buf, ".", nullptr, 0, fuse_fill_dir_flags(0));
        fill(buf, "..", nullptr, 0, fuse_fill_dir_flags(0));
        fill(buf, kNode + 1, nullptr, 0, fuse_fill_dir_flags(0));
        return 0;
    }
};

namespace {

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

std::unique_ptr<FuseHidraw> FuseHidraw::Mount(std::string& error) {
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        error = "/dev/fuse is missing or not usable here";
        return nullptr;
    }
    if (geteuid() != 0 && !HasFusermount()) {
        error = "/dev/fuse needs fusermount3 for a user, and it is not installed";
        return nullptr;
    }
    std::unique_ptr<FuseHidraw> self(new FuseHidraw);
    std::string dir = (std::filesystem::temp_directory_path() / "fuse-hidraw-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        error = "mkdtemp failed";
        return nullptr;
    }
    self->mountPoint_ = dir;

    static fuse_operations ops = [] {
        fuse_operations o{};
        o.getattr = Ops::GetAttr;
        o.open = Ops::Open;
        o.read = Ops::Read;
        o.write = Ops::Write;
        o.ioctl = Ops::Ioctl;
        o.poll = Ops::Poll;
        o.readdir = Ops::ReadDir;
        return o;
    }();
    char arg0[] = "fuse_hidraw";
    char* argv[] = {arg0, nullptr};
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

FuseHidraw::~FuseHidraw() {
    if (!fuse_) return;
    // A lookup of the stop name ends the loop from inside, after it has answered; then the
    // unmount cannot close the descriptor under a read.
    (void)access((mountPoint_ / (kStopName + 1)).c_str(), F_OK);
    loop_.join();
    fuse_unmount(fuse_);
    if (pollHandle_) fuse_pollhandle_destroy(pollHandle_);
    fuse_destroy(fuse_);
    rmdir(mountPoint_.c_str());
}

std::vector<std::vector<uint8_t>> FuseHidraw::setReports() {
    std::lock_guard lock(lock_);
    return setReports_;
}

void FuseHidraw::SetFeatureAnswer(std::vector<uint8_t> answer) {
    std::lock_guard lock(lock_);
    featureAnswer_ = std::move(answer);
}

void FuseHidraw::QueueInput(std::vector<uint8_t> report) {
    std::lock_guard lock(lock_);
    input_.push_back(std::move(report));
    if (pollHandle_) {
        fuse_notify_poll(pollHandle_);
        fuse_pollhandle_destroy(pollHandle_);
        pollHandle_ = nullptr;
    }
}

}  // namespace orvel::test
