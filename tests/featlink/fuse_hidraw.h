// SPDX-License-Identifier: MIT
#pragma once
// A stand-in for a hidraw node: a FUSE file system served from a thread of the test, holding
// one file that answers the hidraw ioctls hidapi uses (descriptor size, set and get feature)
// and gives queued input reports to read() and poll(). Unmodified hidapi opens it by path.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct fuse_pollhandle;

namespace orvel::testing {
class FuseNode;
}

namespace orvel::test {

class FuseHidraw {
  public:
    // Mounts on a fresh folder; nullptr with `error` set when FUSE cannot be used here.
    static std::unique_ptr<FuseHidraw> Mount(std::string& error);
    ~FuseHidraw();

    std::string nodePath() const;

    // Every report received through set-feature, whole, in order.
    std::vector<std::vector<uint8_t>> setReports();
    // What get-feature answers (cut to the length asked for; byte 0 stays the caller's id).
    void SetFeatureAnswer(std::vector<uint8_t> answer);
    // An input report for the next read.
    void QueueInput(std::vector<uint8_t> report);

    struct Ops;

  private:
    FuseHidraw() = default;

    std::unique_ptr<testing::FuseNode> node_;

    std::mutex lock_;
    std::vector<std::vector<uint8_t>> setReports_;
    std::vector<uint8_t> featureAnswer_;
    std::vector<std::vector<uint8_t>> input_;
    fuse_pollhandle* pollHandle_ = nullptr;
};

}  // namespace orvel::test
