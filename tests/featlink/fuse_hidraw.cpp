// SPDX-License-Identifier: MIT
#include "tests/featlink/fuse_hidraw.h"

#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/fuse_node.h"

namespace orvel::test {

namespace {

constexpr int kDescriptorSize = 32;

FuseHidraw* Self() { return testing::FuseNode::Owner<FuseHidraw>(); }

}  // namespace

struct FuseHidraw::Ops {
    static int Open(const char*, fuse_file_info* fi) {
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
};

std::unique_ptr<FuseHidraw> FuseHidraw::Mount(std::string& error) {
    std::unique_ptr<FuseHidraw> self(new FuseHidraw);
    fuse_operations ops{};
    ops.open = Ops::Open;
    ops.read = Ops::Read;
    ops.write = Ops::Write;
    ops.ioctl = Ops::Ioctl;
    ops.poll = Ops::Poll;
    self->node_ = testing::FuseNode::Mount("fuse-hidraw", "hidraw0", ops, self.get(), error);
    if (!self->node_) return nullptr;
    return self;
}

FuseHidraw::~FuseHidraw() {
    if (node_) node_->Stop();
    if (pollHandle_) fuse_pollhandle_destroy(pollHandle_);
}

std::string FuseHidraw::nodePath() const { return node_->file().string(); }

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
