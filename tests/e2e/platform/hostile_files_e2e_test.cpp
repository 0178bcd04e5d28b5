// SPDX-License-Identifier: MIT
// A fifo, a link to /dev/zero or a 1 GB sparse file at each file name a program reads: every
// program still starts (or refuses) and stays small. Real programs in a copy of the bundle.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/endpoint.h"
#include "platform/window_messages.h"
#include "tests/e2e/agent/agent_harness.h"

extern char** environ;

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;

// Generous: the programs run under the sanitizers on a shared machine. What the test shows is
// that they get there at all, not how fast.
constexpr auto kStartLimit = 30s;
// The peak a hostile file may add to the program's clean start.
constexpr long kExtraPeakKb = 100 * 1024;

enum class Hostile { None, Fifo, LinkToDevZero, SparseGigabyte };

const char* HostileName(Hostile h) {
    switch (h) {
        case Hostile::None: return "nothing";
        case Hostile::Fifo: return "fifo";
        case Hostile::LinkToDevZero: return "link to /dev/zero";
        case Hostile::SparseGigabyte: return "1 GB sparse file";
    }
    return "";
}

struct Row {
    const char* program;
    const char* file;  // relative to the bundle
    const char* command = "";  // orvel's, split at blanks
};

// Every file each program reads at start-up (and osd at its first notice).
const Row kRows[] = {
    {"Tessel", "Config/Config.data"},     {"Tessel", "featlink.ini"},
    {"Tessel", "lan.dll"},                {"Tessel", "skins/skin_Config.ini"},
    {"Tessel", "icons/orvel.png"},        {"config", "Config/Config.data"},
    {"config", "Config/sequence.dat"},    {"config", "skins/skin_Config.ini"},
    {"config", "skins/skin_Main.ini"},    {"config", "skins/config_normal.png"},
    {"config", "skins/config_mask.png"},  {"config", "skins/main_normal.png"},
    {"config", "lan.dll"},                {"config", "icons/orvel.png"},
    {"osd", "osd.data"},
    {"orvel", "Config/sequence.dat", "macros list"},
    {"orvel", "Config/Config.data", "settings show"},
    {"orvel", "Config/Config.data", "status"},
};

long PeakKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Processes whose executable lies in `folder` (the osd the agent started).
std::vector<pid_t> ProcessesOf(const fs::path& folder) {
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ec;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
        if (!ec && exe.parent_path() == folder) pids.push_back(pid_t(std::stoi(name)));
    }
    return pids;
}

class HostileFilesE2e : public ::testing::TestWithParam<Row> {
  protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/orvel-hostile-XXXXXX";
        root_ = mkdtemp(tmpl);
        fs::copy(ORVEL_BUNDLE_DIR, root_ / "bundle", fs::copy_options::recursive);
        fs::copy(root_ / "bundle", root_ / "original", fs::copy_options::recursive);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path bundle() const { return root_ / "bundle"; }

    // Puts `h` at `file`, everything else as built; a fresh Config folder and runtime world.
    void Prepare(const Row& row, Hostile h) {
        fs::remove_all(bundle() / "Config");
        fs::create_directories(bundle() / "Config");
        for (const char* f : {"featlink.ini", "lan.dll", "osd.data", "skins", "icons"}) {
            fs::remove_all(bundle() / f);
            fs::copy(root_ / "original" / f, bundle() / f, fs::copy_options::recursive);
        }
        const fs::path at = bundle() / row.file;
        fs::remove_all(at);
        switch (h) {
            case Hostile::None:
                if (fs::exists(root_ / "original" / row.file))
                    fs::copy(root_ / "original" / row.file, at);
                break;
            case Hostile::Fifo:
                ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
                break;
            case Hostile::LinkToDevZero:
                fs::create_symlink("/dev/zero", at);
                break;
            case Hostile::SparseGigabyte: {
                int fd = open(at.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(ftruncate(fd, off_t(1) << 30), 0);
                close(fd);
                break;
            }
        }
        ++run_;
        runtime_ = root_ / ("run-" + std::to_string(run_));
        fs::create_directory(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        debug_ = root_ / ("debug-" + std::to_string(run_) + ".txt");
        env_ = {{"XDG_RUNTIME_DIR", runtime_.string()},
                {"ORVEL_DEBUG", debug_.string()},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"FEATLINK_BACKEND", "sim"},
                {"HOME", root_.string()},
                {"XDG_CONFIG_HOME", (root_ / "xdg").string()},
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""}};
    }

    bool DebugSays(const std::string& text) const {
        return ReadAll(debug_).find(text) != std::string::npos;
    }

    // Starts the row's program and waits until it is up (orvel: until it has ended); the peak
    // of its memory by then, from the kernel (VmHWM while it runs, the rusage once it ended;
    // a child spawned from this process counts this process's pages until its exec, so the
    // figure for a program that has ended includes this test's own, in the clean run too).
    // -1 when it did not get there within the limit, or ended where it should run on.
    long Run(const Row& row) {
        const std::string program = row.program;
        std::vector<std::string> args;
        std::istringstream words(row.command);
        for (std::string w; words >> w;) args.push_back(w);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = Spawn(bundle() / program, args);
        long peak = 0;
        bool ended = false, posted = false;
        auto up = [&] {
            int status = 0;
            rusage usage{};
            if (wait4(pid, &status, WNOHANG, &usage) == pid) {
                ended = true;
                peak = std::max(peak, usage.ru_maxrss);
                return true;
            }
            peak = std::max(peak, PeakKb(pid));
            if (program == "Tessel") return FindWindowByTitle(kOsdWindowTitle).has_value();
            if (program == "config")
                return DebugSays("config: profile 1 shown") && DebugSays("sequence.dat: ");
            if (program == "osd") {
                // osd reads its settings at its first notice.
                if (!posted) posted = PostMessageTo(kOsdWindowTitle, WM_OSD_COMMAND, 40, 0);
                return posted && DebugSays("osd: settings read from");
            }
            return false;
        };
        const bool done = WaitUntil(up, kStartLimit);
        lastStartMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
        if (!ended) {
            kill(pid, SIGTERM);
            if (!WaitUntil([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 10s)) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
        for (pid_t other : ProcessesOf(bundle())) kill(other, SIGKILL);
        const bool shouldEnd = program == "orvel";
        return done && ended == shouldEnd ? peak : -1;
    }

    pid_t Spawn(const fs::path& program, const std::vector<std::string>& args) {
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            const std::string key = kv.substr(0, kv.find('='));
            if (!env_.count(key)) envStrings.push_back(kv);
        }
        for (const auto& [k, v] : env_)
            if (!v.empty()) envStrings.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : envStrings) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argStrings{program.string()};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStrings) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        const std::string out = (root_ / "out.txt").string();
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    static fs::path root_;
    static int run_;  // every run has a world of its own, also when the rows share a process
    fs::path runtime_, debug_;
    std::map<std::string, std::string> env_;
    long long lastStartMs_ = 0;  // for the record only: the limit is kStartLimit
};

fs::path HostileFilesE2e::root_;
int HostileFilesE2e::run_ = 0;

TEST_P(HostileFilesE2e, ProgramStartsAndStaysSmallWhateverIsAtTheName) {
    const Row& row = GetParam();
    Prepare(row, Hostile::None);
    const long clean = Run(row);
    ASSERT_GT(clean, 0) << row.program << " does not start in a clean bundle\n" << ReadAll(debug_);
    for (Hostile h : {Hostile::Fifo, Hostile::LinkToDevZero, Hostile::SparseGigabyte}) {
        SCOPED_TRACE(std::string(row.program) + " " + row.command + ", " + HostileName(h) + " at " +
                     row.file);
        Prepare(row, h);
        const long peak = Run(row);
        EXPECT_GT(peak, 0) << "not up within the limit\n" << ReadAll(debug_);
        EXPECT_LT(peak, clean + kExtraPeakKb) << "clean start: " << clean << " kB";
        std::printf("%-7s %-24s %-18s up in %5lld ms, peak %6ld kB (clean %6ld kB)\n",
                    row.program, row.file, HostileName(h), lastStartMs_, peak, clean);
    }
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name = std::string(info.param.program) + "_" + info.param.file + "_" +
                       info.param.command;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    while (name.back() == '_') name.pop_back();
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFilesE2e, ::testing::ValuesIn(kRows), RowName);

}  // namespace
}  // namespace orvel::e2e
