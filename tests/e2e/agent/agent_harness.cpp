// SPDX-License-Identifier: MIT
#include "agent_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace orvel::e2e {

using namespace std::chrono_literals;

Process Process::Start(const fs::path& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env, const fs::path& output) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) {
        if (v.empty()) {
            all.erase(k);
        } else {
            all[k] = v;
        }
    }
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : all) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    Process p;
    if (posix_spawn(&p.pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        p.pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return p;
}

Process::Process(Process&& other) noexcept : pid_(other.pid_), status_(other.status_) {
    other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        this->~Process();
        pid_ = other.pid_;
        status_ = other.status_;
        other.pid_ = -1;
    }
    return *this;
}

Process::~Process() {
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int st = 0;
        waitpid(pid_, &st, 0);
    }
    pid_ = -1;
}

bool Process::running() {
    if (pid_ <= 0 || status_) return false;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == pid_) {
        status_ = st;
        return false;
    }
    return true;
}

void Process::Signal(int sig) {
    if (running()) kill(pid_, sig);
}

std::optional<int> Process::Wait(std::chrono::milliseconds limit) {
    WaitUntil([&] { return !running(); }, limit);
    return status_;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

AgentWorld::AgentWorld() {
    char tmpl[] = "/tmp/orvel-agent-e2e-XXXXXX";
    root_ = mkdtemp(tmpl);
    bundle_ = root_ / "bundle";
    runtime_ = root_ / "run";
    fs::create_directories(bundle_ / "Config");
    fs::create_directory(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    // The osd program stays out: a stand-in takes its window.
    const fs::path source = ORVEL_BUNDLE_DIR;
    for (const char* f : {"Tessel", "featlink.so", "featlink.ini", "kbdsim", "winmsg", "lan.dll"}) {
        if (fs::exists(source / f)) fs::copy(source / f, bundle_ / f);
    }
    if (fs::exists(source / "icons")) {
        fs::copy(source / "icons", bundle_ / "icons", fs::copy_options::recursive);
    }
    env_ = {{"XDG_RUNTIME_DIR", runtime_.string()},
            {"FEATLINK_BACKEND", "sim"},
            {"ORVEL_DEBUG", (root_ / "debug.txt").string()}};
    // The test itself posts and finds windows in the same world.
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
}

AgentWorld::~AgentWorld() {
    agent_.Signal(SIGTERM);
    agent_.Wait(5s);
    if (keyboard_.running()) Kbdsim({"quit"});
    keyboard_.Wait(2s);
    config_.Signal(SIGTERM);
    osd_.Signal(SIGTERM);
    config_.Wait(2s);
    osd_.Wait(2s);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void AgentWorld::StartKeyboard() {
    keyboard_ = Process::Start(bundle_ / "kbdsim", {"serve", "--log", (root_ / "kbd.log").string()},
                               env_, root_ / "kbdsim.out");
    WaitUntil([&] { return Kbdsim({"state"}); }, 10s);
}

bool AgentWorld::Kbdsim(const std::vector<std::string>& args) {
    Process p = Process::Start(bundle_ / "kbdsim", args, env_, root_ / "kbdsim-cmd.out");
    auto status = p.Wait(10s);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::optional<std::string> AgentWorld::KbdsimText(const std::vector<std::string>& args) {
    static int calls = 0;
    const fs::path out = root_ / ("kbdsim-text-" + std::to_string(++calls) + ".out");
    Process p = Process::Start(bundle_ / "kbdsim", args, env_, out);
    auto status = p.Wait(10s);
    std::ifstream in(out, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return text;
}

void AgentWorld::InstallOsdProgram() {
    const fs::path script = bundle_ / "osd";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "exec \"" << (bundle_ / "winmsg").string()
                          << "\" listen Orvel_Gaming_Keyboard_OSD --class Orvel_Gaming_Keyboard_OSD"
                          << " >> \"" << (root_ / "osd.txt").string() << "\" 2>&1\n";
    fs::permissions(script, fs::perms::owner_all);
}

void AgentWorld::InstallExitingOsd(int status) {
    const fs::path script = bundle_ / "osd";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "echo started >> \"" << (root_ / "osd.txt").string() << "\"\n"
                          << "exit " << status << "\n";
    fs::permissions(script, fs::perms::owner_all);
}

void AgentWorld::InstallRealOsd() {
    const fs::path source = ORVEL_BUNDLE_DIR;
    fs::copy(source / "osd", bundle_ / "osd");
}

std::optional<pid_t> AgentWorld::OsdProgramPid() const {
    const std::string wanted = (bundle_ / "winmsg").string() + '\0' + "listen" + '\0' +
                               "Orvel_Gaming_Keyboard_OSD" + '\0';
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process that ends while it is read makes the read fail (ESRCH), which the stream
        // reports by throwing: such a process is not the osd being looked for.
        std::string cmdline, stat;
        try {
            std::ifstream in(entry.path() / "cmdline", std::ios::binary);
            cmdline.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            std::ifstream statFile(entry.path() / "stat");
            stat.assign(std::istreambuf_iterator<char>(statFile), std::istreambuf_iterator<char>());
        } catch (const std::exception&) {
            continue;
        }
        const bool zombie = stat.find(") Z ") != std::string::npos;
        if (!zombie && cmdline.rfind(wanted, 0) == 0) return pid_t(std::stoi(name));
    }
    return std::nullopt;
}

bool AgentWorld::WaitForWindow(const std::string& title) {
    return WaitUntil(
        [&] {
            Process p = Process::Start(bundle_ / "winmsg", {"find", title}, env_,
                                       root_ / "winmsg-find.out");
            auto status = p.Wait(5s);
            return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
        },
        10s);
}

void AgentWorld::StartConfigStandIn() {
    config_ = Process::Start(bundle_ / "winmsg", {"listen", "Orvel"}, env_, root_ / "config.txt");
    WaitForWindow("Orvel");
}

void AgentWorld::StartOsdStandIn() {
    osd_ = Process::Start(
        bundle_ / "winmsg",
        {"listen", "Orvel_Gaming_Keyboard_OSD", "--class", "Orvel_Gaming_Keyboard_OSD"}, env_,
        root_ / "osd.txt");
    WaitForWindow("Orvel_Gaming_Keyboard_OSD");
}

Process& AgentWorld::StartAgent(bool headless, const std::vector<std::string>& args) {
    auto env = env_;
    if (headless) {
        env["DISPLAY"] = "";
        env["WAYLAND_DISPLAY"] = "";
        env["QT_QPA_PLATFORM"] = "";
    } else {
        env["QT_QPA_PLATFORM"] = "offscreen";
    }
    agent_ = Process::Start(bundle_ / "Tessel", args, env, root_ / "agent.out");
    return agent_;
}

Process& AgentWorld::StartAgentWith(const std::map<std::string, std::string>& env) {
    auto all = env_;
    for (const auto& [name, value] : env) all[name] = value;
    agent_ = Process::Start(bundle_ / "Tessel", {}, all, root_ / "agent.out");
    return agent_;
}

std::vector<std::string> AgentWorld::Lines(const fs::path& file) const {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> AgentWorld::KeyboardLog() const {
    return Lines(root_ / "kbd.log");
}

std::vector<std::string> AgentWorld::SetLines() const {
    std::vector<std::string> sets;
    for (auto& l : KeyboardLog()) {
        if (l.rfind("SET ", 0) == 0) sets.push_back(l.substr(4));
    }
    return sets;
}

std::vector<std::string> AgentWorld::ConfigMessages() const {
    return Lines(root_ / "config.txt");
}
std::vector<std::string> AgentWorld::OsdMessages() const {
    return Lines(root_ / "osd.txt");
}

std::string AgentWorld::AgentOutput() const {
    std::string text;
    for (auto& l : Lines(root_ / "debug.txt")) text += l + "\n";
    for (auto& l : Lines(root_ / "agent.out")) text += l + "\n";
    return text;
}

bool AgentWorld::WaitForSets(std::size_t count, std::chrono::milliseconds limit) {
    return WaitUntil([&] { return SetLines().size() >= count; }, limit);
}

static bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    for (auto& l : lines) {
        if (l == line) return true;
    }
    return false;
}

bool AgentWorld::WaitForConfigMessage(const std::string& line) {
    return WaitUntil([&] { return Contains(ConfigMessages(), line); }, 30s);
}

bool AgentWorld::WaitForOsdMessage(const std::string& line) {
    return WaitUntil([&] { return Contains(OsdMessages(), line); }, 30s);
}

bool AgentWorld::PostToAgent(uint32_t msg, uint64_t wParam, int64_t lParam) {
    Process p = Process::Start(bundle_ / "winmsg",
                               {"post", "Orvel_Gaming_Keyboard_Tessel", std::to_string(msg),
                                std::to_string(wParam), std::to_string(lParam)},
                               env_, root_ / "winmsg-post.out");
    auto status = p.Wait(5s);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::string HexLine(const std::vector<uint8_t>& bytes) {
    std::string s;
    char b[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        s += b;
    }
    return s;
}

}  // namespace orvel::e2e
