// SPDX-License-Identifier: MIT
#pragma once
// A world of real processes for the agent: a private copy of the bundle, a private runtime
// folder, the simulated keyboard with its report log, and winmsg listeners standing in for
// config's window ("Orvel") and osd's ("Orvel_Gaming_Keyboard_OSD").

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/process_table.h"

namespace orvel::e2e {

namespace fs = std::filesystem;

class Process {
  public:
    Process() = default;
    // Starts `program` with `args`, the test's environment changed by `env` (an empty value
    // removes the variable), standard output and error to `output`.
    static Process Start(const fs::path& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, const fs::path& output);
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process();  // kills and reaps a process still running

    pid_t pid() const { return pid_; }
    bool running();
    void Signal(int sig);
    // The exit status, or nullopt when it did not end within `limit`.
    std::optional<int> Wait(std::chrono::milliseconds limit);

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Polls `done` until it holds or `limit` passes.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(60));

class AgentWorld {
  public:
    AgentWorld();
    ~AgentWorld();

    const fs::path& bundle() const { return bundle_; }
    fs::path settingsFile() const { return bundle_ / "Config" / "Config.data"; }
    const std::map<std::string, std::string>& env() const { return env_; }

    void StartKeyboard();
    Process& keyboard() { return keyboard_; }
    // Runs `kbdsim ARGS...` to its end; true when it exited 0.
    bool Kbdsim(const std::vector<std::string>& args);
    // Its standard output, when it exited 0.
    std::optional<std::string> KbdsimText(const std::vector<std::string>& args);
    // An `osd` program in the bundle that the agent starts itself: a listener on osd's
    // window whose lines land where OsdMessages reads them.
    void InstallOsdProgram();
    // An `osd` program that notes "started" where OsdMessages reads it and exits with `status`.
    void InstallExitingOsd(int status);
    // The bundle's own osd.
    void InstallRealOsd();
    // Every process of this user that runs the bundle's osd, with its parent.
    std::vector<ProcessEntry> RunningOsds() const {
        const fs::path osd = fs::canonical(bundle_ / "osd");
        std::vector<ProcessEntry> found;
        for (const ProcessEntry& e : ReadProcessTable(getuid()))
            if (e.exe == osd) found.push_back(e);
        return found;
    }
    // The running listener that InstallOsdProgram's program became, if any.
    std::optional<pid_t> OsdProgramPid() const;
    void StartConfigStandIn();
    void StartOsdStandIn();
    // `headless` takes the display variables away, as on a machine without one.
    Process& StartAgent(bool headless = false, const std::vector<std::string>& args = {});
    // With the world's environment changed by `env` alone, as the desktop's autostart would
    // start it (the toolkit's platform left to the agent).
    Process& StartAgentWith(const std::map<std::string, std::string>& env);
    Process& agent() { return agent_; }

    // The simulated keyboard's log: "SET ..." / "GET ..." lines.
    std::vector<std::string> KeyboardLog() const;
    std::vector<std::string> SetLines() const;
    // Lines "MSG WPARAM LPARAM" that a stand-in received.
    std::vector<std::string> ConfigMessages() const;
    std::vector<std::string> OsdMessages() const;
    std::string AgentOutput() const;

    // Waits until the keyboard log holds `count` SET lines.
    bool WaitForSets(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(60));
    bool WaitForConfigMessage(const std::string& line);
    bool WaitForOsdMessage(const std::string& line);
    // Posts to the agent's window with winmsg.
    bool PostToAgent(uint32_t msg, uint64_t wParam = 0, int64_t lParam = 0);

  private:
    bool WaitForWindow(const std::string& title);
    std::vector<std::string> Lines(const fs::path& file) const;

    fs::path root_;
    fs::path bundle_;
    fs::path runtime_;
    std::map<std::string, std::string> env_;
    Process keyboard_, config_, osd_, agent_;
};

// Upper-case hex pairs separated by single spaces, as in the keyboard log.
std::string HexLine(const std::vector<uint8_t>& bytes);

}  // namespace orvel::e2e
