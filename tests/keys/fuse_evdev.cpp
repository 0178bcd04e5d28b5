// SPDX-License-Identifier: MIT
#define FUSE_USE_VERSION 35
#include "fuse_evdev.h"

#include <fuse.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace orvel::testing {
namespace {

constexpr const char* kNode = "/event0";

FuseEvdev* Self() {
    return static_cast<FuseEvdev*>(fuse_get_context()->private_data);
}

void SetBit(void* bits, unsigned size, unsigned bit) {
    if (bit / CHAR_BIT < size)
        static_cast<uint8_t*>(bits)[bit / CHAR_BIT] |= 1u << (bit % CHAR_BIT);
}

}  // namespace

struct FuseEvdev::Ops {
    static int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
        std::memset(st, 0, sizeof *st);
        if (std::strcmp(path, "/") == 0) {
            st->st_mode = S_IFDIR | 0700;
            st->st_nlink = 2;
        } else if (std::strcmp(path, kNode) == 0) {
            st->st_mode = S_IFREG | 0600;
            st->st_nlink = 1;
        } else {
            return -ENOENT;
        }
        st->st_uid = getuid();
        st->st_gid = getgid();
        return 0;
    }

    static int Open(const char* path, fuse_file_info* fi) {
        if (std::strcmp(path, kNode) != 0) return -ENOENT;
        fi->direct_io = 1;  // reads are whole events, as on a character device
        fi->nonseekable = 1;
        return 0;
    }

    static int Read(const char*, char* buf, size_t size, off_t, fuse_file_info*) {
        FuseEvdev* self = Self();
        std::lock_guard guard(self->lock_);
        size_t count = std::min(size / sizeof(input_event), self->input_.size());
        if (count == 0) return -EAGAIN;
        std::memcpy(buf, self->input_.data(), count * sizeof(input_event));
        self->input_.erase(self->input_.begin(), self->input_.begin() + long(count));
        return int(count * sizeof(input_event));
    }

    static int Ioctl(const char*, unsigned int cmd, void*, fuse_file_info*, unsigned int flags,
                     void* data) {
        if (flags & FUSE_IOCTL_COMPAT) return -ENOSYS;
        FuseEvdev* self = Self();
        const unsigned size = _IOC_SIZE(cmd);
        std::lock_guard guard(self->lock_);
        if (cmd == EVIOCGBIT(EV_KEY, size)) {
            std::memset(data, 0, size);
            for (unsigned key : {KEY_A, KEY_Z, KEY_ENTER}) SetBit(data, size, key);
            return int(size);
        }
        if (cmd == EVIOCGKEY(size)) {
            std::memset(data, 0, size);
            for (uint16_t key : self->keysDown_) SetBit(data, size, key);
            return int(size);
        }
        if (cmd == EVIOCGRAB) {
            self->grabbed_ = *static_cast<int*>(data) != 0;
            self->changed_.notify_all();
            return 0;
        }
        return -ENOTTY;
    }

    static int Poll(const char*, fuse_file_info*, fuse_pollhandle* ph, unsigned* revents) {
        FuseEvdev* self = Self();
        std::lock_guard guard(self->lock_);
        if (ph) {
            if (self->pollHandle_) fuse_pollhandle_destroy(self->pollHandle_);
            self->pollHandle_ = ph;
        }
        *revents = self->input_.empty() ? 0 : POLLIN;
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

std::unique_ptr<FuseEvdev> FuseEvdev::Mount(std::string& error) {
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        error = "/dev/fuse is missing or not usable here";
        return nullptr;
    }
    std::unique_ptr<FuseEvdev> self(new FuseEvdev);
    std::string dir = (std::filesystem::temp_directory_path() / "fuse-evdev-XXXXXX").string();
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
        o.ioctl = Ops::Ioctl;
        o.poll = Ops::Poll;
        o.readdir = Ops::ReadDir;
        return o;
    }();
    char arg0[] = "fuse_evdev";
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

FuseEvdev::~FuseEvdev() {
    if (!fuse_) return;
    fuse_exit(fuse_);
    fuse_unmount(fuse_);
    loop_.join();
    if (pollHandle_) fuse_pollhandle_destroy(pollHandle_);
    fuse_destroy(fuse_);
    rmdir(mountPoint_.c_str());
}

void FuseEvdev::SetKeysDown(std::set<uint16_t> codes) {
    std::lock_guard guard(lock_);
    keysDown_ = std::move(codes);
}

void FuseEvdev::QueueKeys(const std::vector<std::pair<uint16_t, int32_t>>& codeAndValue) {
    std::lock_guard guard(lock_);
    for (auto [code, value] : codeAndValue) {
        input_.push_back(input_event{{}, EV_KEY, code, value});
        input_.push_back(input_event{{}, EV_SYN, SYN_REPORT, 0});
    }
    if (pollHandle_) {
        fuse_notify_poll(pollHandle_);
        fuse_pollhandle_destroy(pollHandle_);
        pollHandle_ = nullptr;
    }
}

bool FuseEvdev::grabbed() {
    std::lock_guard guard(lock_);
    return grabbed_;
}

bool FuseEvdev::WaitUntilGrabbed(bool grabbed) {
    std::unique_lock guard(lock_);
    changed_.wait_for(guard, std::chrono::seconds(20), [&] { return grabbed_ == grabbed; });
    return grabbed_ == grabbed;
}

}  // namespace orvel::testing
