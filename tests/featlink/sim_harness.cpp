// SPDX-License-Identifier: MIT
#include "tests/featlink/sim_harness.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace orvel::test {

namespace {

// Generous: only a broken library or simulator ever waits this long.
constexpr auto kPatience = std::chrono::seconds(20);

pid_t Spawn(const std::vector<std::string>& args, int outFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outFd, 2);
    std::vector<char*> argv;
    const std::string program = (BundleDir() / "kbdsim").string();
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + program);
    return pid;
}

std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, std::size_t(n));
    return out;
}

}  // namespace

std::filesystem::path BundleDir() {
    const char* env = std::getenv("ORVEL_BUNDLE_DIR");
    return env && *env ? env : ORVEL_BUNDLE_DIR;
}

TempRuntimeDir::TempRuntimeDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "featlink-test-XXXXXX");
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
}

TempRuntimeDir::~TempRuntimeDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

CommandResult RunKbdsim(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_t pid = Spawn(args, pipeFds[1]);
    close(pipeFds[1]);
    CommandResult result;
    result.out = ReadAll(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

KbdsimProcess::KbdsimProcess(const std::filesystem::path& log) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = Spawn({"serve", "--log", log.string()}, pipeFds[1]);
    close(pipeFds[1]);
    // The first line says it serves; reading it is the wait.
    std::string line;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
    close(pipeFds[0]);
    if (line.find("serving at") == std::string::npos) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("kbdsim did not start: " + line);
    }
}

KbdsimProcess::~KbdsimProcess() {
    if (pid_ <= 0) return;
    if (RunKbdsim({"quit"}).status != 0) kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

void KbdsimProcess::Quit() {
    if (pid_ <= 0) return;
    RunKbdsim({"quit"});
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

PostQueue::PostQueue() : target_{&PostQueue::Post, this} {}

void PostQueue::Post(void* ctx, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    auto* self = static_cast<PostQueue*>(ctx);
    std::lock_guard lock(self->lock_);
    self->posted_.push_back({msg, wParam, lParam});
    self->arrived_.notify_all();
}

std::vector<Posted> PostQueue::WaitFor(std::size_t count) {
    std::unique_lock lock(lock_);
    arrived_.wait_for(lock, kPatience, [&] { return posted_.size() >= count; });
    return posted_;
}

Featlink::Featlink(const std::filesystem::path& library) {
    handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(dlerror());
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
        if (!fn) throw std::runtime_error(std::string("missing ") + name);
    };
    bind(Open_DevMonitor, "Open_DevMonitor");
    bind(Open_FeatureDevice, "Open_FeatureDevice");
    bind(Close_FeatureDevice, "Close_FeatureDevice");
    bind(Close_DevMonitor, "Close_DevMonitor");
    bind(SetFeature, "SetFeature");
    bind(GetFeature, "GetFeature");
}

Featlink::~Featlink() {
    if (handle) dlclose(handle);
}

}  // namespace orvel::test
