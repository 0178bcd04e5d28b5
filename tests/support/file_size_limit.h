// SPDX-License-Identifier: MIT
#pragma once
// Test helper: makes every write past a size fail (EFBIG), for root too, which ignores
// read-only folders. Stands in for a full disk.
#include <sys/resource.h>

#include <csignal>

namespace orvel::testing {

// Makes every write past `bytes` into a file fail (EFBIG), for root too, which ignores
// read-only folders.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

}  // namespace orvel::testing
