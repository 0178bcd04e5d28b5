// SPDX-License-Identifier: MIT
#include "desktop_session.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orvel::e2e {

std::string FindTool(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / tool;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

SessionUser::SessionUser() : uid(getuid()), gid(getgid()) {
    if (uid != 0) return;
    if (const passwd* nobody = getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
}

SessionFolder::SessionFolder(const SessionUser& user) {
    std::string pattern = "/tmp/orvel-session-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    path_ = pattern;
    chmod(path_.c_str(), 0700);
    if (chown(path_.c_str(), user.uid, user.gid) != 0) path_.clear();
}

SessionFolder::~SessionFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

Process StartAs(const SessionUser& user, const fs::path& program,
                const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                const fs::path& output) {
    if (!user.switches()) return Process::Start(program, args, env, output);
    std::vector<std::string> all{"--reuid=" + std::to_string(user.uid),
                                 "--regid=" + std::to_string(user.gid), "--clear-groups",
                                 program.string()};
    all.insert(all.end(), args.begin(), args.end());
    return Process::Start(FindTool("setpriv"), all, env, output);
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::string> RunCommand(const fs::path& program, const std::vector<std::string>& args,
                                      const std::map<std::string, std::string>& env,
                                      std::chrono::milliseconds limit) {
    char name[] = "/tmp/orvel-command-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return std::nullopt;
    close(fd);
    Process p = Process::Start(program, args, env, name);
    const auto status = p.Wait(limit);
    std::string text = ReadText(name);
    unlink(name);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return text;
}

PrivateBus::PrivateBus(const fs::path& folder, const std::string& name) {
    using namespace std::chrono_literals;
    const std::string daemon = FindTool("dbus-daemon");
    if (daemon.empty()) return;
    const fs::path out = folder / (name + ".address");
    process_ = Process::Start(daemon, {"--session", "--nofork", "--print-address=1"}, {}, out);
    WaitUntil([&] { return ReadText(out).find('\n') != std::string::npos; }, 10s);
    address_ = ReadText(out);
    address_ = address_.substr(0, address_.find('\n'));
}

PrivateBus::~PrivateBus() {
    process_.Signal(SIGTERM);
    process_.Wait(std::chrono::seconds(5));
}

}  // namespace orvel::e2e
