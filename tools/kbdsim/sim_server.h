// SPDX-License-Identifier: MIT
#pragma once
// kbdsim serve: the simulated keyboard behind its socket in the private runtime folder. One
// thread, one poll loop; every packet is answered before the next is read, so the log and
// the answers keep the order in which the clients' calls arrived.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orvel::kbdsim {

class SimServer {
  public:
    // Takes the simulator's place in the runtime folder (one simulator per folder) and opens
    // the log for appending (no log when `logFile` is empty). nullptr and `error` on failure.
    static std::unique_ptr<SimServer> Start(const std::filesystem::path& logFile,
                                            std::string& error);
    ~SimServer();

    const std::filesystem::path& socketPath() const;
    // Serves until "quit", SIGINT or SIGTERM; then leaves the folder as it found it.
    void Run();

    struct Impl;

  private:
    explicit SimServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvel::kbdsim
