// SPDX-License-Identifier: MIT
#pragma once
// What the featlink tests share: a runtime folder of their own, a real kbdsim started as a
// child, featlink.so loaded from the bundle by path, and a post target that collects what
// the library posts.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "featlink/featlink_post.h"

namespace orvel::test {

std::filesystem::path BundleDir();

// A fresh private XDG_RUNTIME_DIR for this process, removed at the end.
class TempRuntimeDir {
  public:
    TempRuntimeDir();
    ~TempRuntimeDir();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct CommandResult {
    int status = -1;
    std::string out;  // stdout and stderr together
};

// Runs the bundle's kbdsim with `args` and waits for it.
CommandResult RunKbdsim(const std::vector<std::string>& args);

// `kbdsim serve --log <log>` as a child; returns once it answers. The destructor asks it to
// quit and, should that fail, ends it (only this child).
class KbdsimProcess {
  public:
    explicit KbdsimProcess(const std::filesystem::path& log);
    ~KbdsimProcess();
    void Quit();  // `kbdsim quit` and wait for the child to end
    bool running() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
};

std::vector<std::string> ReadLines(const std::filesystem::path& file);

struct Posted {
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
    bool operator==(const Posted&) const = default;
};

// A FeatlinkPostTarget that queues what it receives.
class PostQueue {
  public:
    PostQueue();
    FeatlinkPostTarget* target() { return &target_; }
    // Waits (bounded, so a fault fails instead of hanging) until `count` posts arrived.
    std::vector<Posted> WaitFor(std::size_t count);

  private:
    static void Post(void* ctx, uint32_t msg, uintptr_t wParam, intptr_t lParam);
    FeatlinkPostTarget target_;
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<Posted> posted_;
};

// featlink.so from the bundle (or another folder), its six functions bound by name.
struct Featlink {
    explicit Featlink(const std::filesystem::path& library = BundleDir() / "featlink.so");
    ~Featlink();
    void* handle = nullptr;
    Open_DevMonitor_t Open_DevMonitor = nullptr;
    Open_FeatureDevice_t Open_FeatureDevice = nullptr;
    Close_FeatureDevice_t Close_FeatureDevice = nullptr;
    Close_DevMonitor_t Close_DevMonitor = nullptr;
    SetFeature_t SetFeature = nullptr;
    GetFeature_t GetFeature = nullptr;
};

}  // namespace orvel::test
