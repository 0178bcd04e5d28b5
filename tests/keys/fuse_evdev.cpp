// SPDX-License-Identifier: MIT
#include "fuse_evdev.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "tests/support/fuse_node.h"

namespace orvel::testing {
namespace {

FuseEvdev* Self() { return FuseNode::Owner<FuseEvdev>(); }

void SetBit(void* bits, unsigned size, unsigned bit) {
    if (bit / CHAR_BIT < size)
        static_cast<uint8_t*>(bits)[bit / CHAR_BIT] |= 1u << (bit % CHAR_BIT);
}

}  // namespace

struct FuseEvdev::Ops {
    static int Open(const char*, fuse_file_info* fi) {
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
};

std::unique_ptr<FuseEvdev> FuseEvdev::Mount(std::string& error) {
    std::unique_ptr<FuseEvdev> self(new FuseEvdev);
    fuse_operations ops{};
    ops.open = Ops::Open;
    ops.read = Ops::Read;
    ops.ioctl = Ops::Ioctl;
    ops.poll = Ops::Poll;
    self->node_ = FuseNode::Mount("fuse-evdev", "event0", ops, self.get(), error);
    if (!self->node_) return nullptr;
    return self;
}

FuseEvdev::~FuseEvdev() {
    if (node_) node_->Stop();
    if (pollHandle_) fuse_pollhandle_destroy(pollHandle_);
}

const std::filesystem::path& FuseEvdev::folder() const { return node_->folder(); }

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
