// SPDX-License-Identifier: MIT
#pragma once
// Pieces of a private desktop session for the compositor tests: a runtime folder owned by
// the user the compositor runs as (sway refuses root), programs started as that user, and
// looking up tools on PATH.

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../e2e/agent/agent_harness.h"

namespace orvel::e2e {

// The full path of `tool` on PATH; empty when it is not installed.
std::string FindTool(const std::string& tool);

// The user that compositors and their clients run as: nobody when the tests run as root,
// else the tests' own user.
struct SessionUser {
    SessionUser();
    // The tests' own user, for a compositor that runs as root too.
    static SessionUser Self() {
        SessionUser user;
        user.uid = getuid();
        user.gid = getgid();
        return user;
    }
    bool switches() const { return uid != getuid(); }
    uid_t uid;
    gid_t gid;
};

// A folder of its own for one session (mode 0700, owned by `user`), removed at the end.
class SessionFolder {
  public:
    explicit SessionFolder(const SessionUser& user);
    ~SessionFolder();
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Starts `program` as `user` (through setpriv when that is another user).
Process StartAs(const SessionUser& user, const fs::path& program,
                const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                const fs::path& output);

// Runs a command to its end as the tests' user; its standard output, or nullopt when it did
// not exit 0 within `limit`.
std::optional<std::string> RunCommand(const fs::path& program, const std::vector<std::string>& args,
                                      const std::map<std::string, std::string>& env,
                                      std::chrono::milliseconds limit = std::chrono::seconds(10));

std::string ReadText(const fs::path& file);

// A D-Bus daemon of the test's own (a session bus, or standing in for the system bus).
class PrivateBus {
  public:
    explicit PrivateBus(const fs::path& folder, const std::string& name = "bus");
    ~PrivateBus();
    const std::string& address() const { return address_; }

  private:
    Process process_;
    std::string address_;
};

}  // namespace orvel::e2e
