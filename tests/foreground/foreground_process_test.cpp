// SPDX-License-Identifier: MIT
#include "platform/x11/foreground_process.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "agent/foreground_watch.h"
#include "platform/host_pid.h"
#include "platform/process_environment.h"
#include "tests/support/fake_window_manager.h"
#include "tests/support/named_process.h"
#include "tests/support/xvfb_server.h"

extern char** environ;

namespace orvel {
namespace {

namespace fs = std::filesystem;
using testing::FakeWindowManager;
using testing::NamedProcess;

struct TempDir {
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "orvel-fg-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

void WriteFile(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ProcessNames, ReadsTheNamesOfAProcessFromAProcTree) {
    TempDir proc;
    const fs::path dir = proc.path / "42";
    fs::create_directories(dir);
    WriteFile(dir / "comm", "Foo.exe\n");
    fs::create_symlink("/usr/lib/wine/wine64-preloader (deleted)", dir / "exe");
    WriteFile(dir / "cmdline", std::string("C:\\Games\\Foo.exe\0-windowed\0", 27));

    const auto names = ReadProcessNames(42, proc.path);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->comm, "Foo.exe");
    EXPECT_EQ(names->exeName, "wine64-preloader");
    EXPECT_EQ(names->argv0Name, "Foo.exe");

    // Another user's process: no exe link to read, an empty command line (a kernel thread).
    fs::create_directories(proc.path / "43");
    WriteFile(proc.path / "43" / "comm", "kworker/0:1\n");
    WriteFile(proc.path / "43" / "cmdline", "");
    const auto hidden = ReadProcessNames(43, proc.path);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->exeName, "");
    EXPECT_EQ(hidden->argv0Name, "");

    EXPECT_FALSE(ReadProcessNames(44, proc.path));
    EXPECT_FALSE(ReadProcessNames(0, proc.path));
    EXPECT_FALSE(ReadProcessNames(-1, proc.path));
}

TEST(ProcessEnvironment, ReadsOnlyTheVariablesAsked) {
    TempDir proc;
    fs::create_directories(proc.path / "42");
    const std::string environ42("PATH=/bin\0SteamAppId=570\0SteamAppId=1\0NOEQUALS\0"
                                "HEROIC_APP_NAME=a=b\0STEAM_COMPAT_APP_ID=\0", 88);
    WriteFile(proc.path / "42" / "environ", environ42);
    const auto values = ReadEnvironmentValues(42, kGameVariables, proc.path);
    const std::map<std::string, std::string> expected = {
        {"SteamAppId", "570"}, {"HEROIC_APP_NAME", "a=b"}, {"STEAM_COMPAT_APP_ID", ""}};
    EXPECT_EQ(values, expected);
    EXPECT_TRUE(ReadEnvironmentValues(43, kGameVariables, proc.path).empty());
}

// A proc tree: 2 and 100 of our namespace, 200 (pid 2 in a sandbox), 300 and 301 (pid 7 in
// two sandboxes).
TEST(HostPid, TheServersPidElseTheOneSandboxedProcessOfThatInnerPid) {
    TempDir proc;
    const auto process = [&](int pid, const char* nspid) {
        fs::create_directories(proc.path / std::to_string(pid));
        WriteFile(proc.path / std::to_string(pid) / "status",
                  std::string("Name:\tx\nPid:\t") + std::to_string(pid) + "\nNSpid:\t" + nspid +
                      "\nTgid:\t1\n");
    };
    process(2, "2");  // the host's own pid 2
    process(100, "100");
    process(200, "200\t2");
    process(300, "300\t7");
    process(301, "301\t40\t7");
    EXPECT_EQ(NamespacePids(301, proc.path), (std::vector<pid_t>{301, 40, 7}));
    EXPECT_TRUE(NamespacePids(999, proc.path).empty());
    struct Case {
        std::optional<pid_t> window, server, host;
    } cases[] = {
        {2, 200, 200},                    // the server's client is 2 in its sandbox
        {555, 100, 100},                  // the window's pid names nobody here
        {100, 300, 100},                  // two of ours, unrelated: the window's word
        {100, 100, 100},
        {std::nullopt, 100, 100},         // no _NET_WM_PID
        {2, std::nullopt, 200},           // no server answer: the sandbox that calls itself 2
        {7, std::nullopt, 7},             // two such sandboxes: no telling, as it stands
        {100, std::nullopt, 100},         // no sandbox has a 100 inside
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostPid(c.window, c.server, proc.path), c.host)
            << c.window.value_or(-1) << " " << c.server.value_or(-1);
}

// The name in parentheses may hold blanks and ')' of its own: the fields are counted after the
// last one.
TEST(ProcessNames, ReadsTheStartTimeFromTheProcessesStat) {
    TempDir proc;
    const fs::path dir = proc.path / "42";
    fs::create_directories(dir);
    WriteFile(dir / "stat",
              "42 (Foo ) 1 2 3) S 1 42 42 0 -1 4194560 1250 0 0 0 17 4 0 0 20 0 3 0 "
              "8812345 221184000 5012 18446744073709551615 1 1 0 0 0 0 0 4096 65536 0 0 0 17 "
              "2 0 0 0 0 0\n");
    EXPECT_EQ(ReadProcessStartTime(42, proc.path), 8812345u);

    fs::create_directories(proc.path / "43");
    WriteFile(proc.path / "43" / "stat", "43 (cut) S 1 43");
    EXPECT_FALSE(ReadProcessStartTime(43, proc.path));
    EXPECT_FALSE(ReadProcessStartTime(44, proc.path));
    EXPECT_FALSE(ReadProcessStartTime(0, proc.path));

    // This process started before a child that it starts now.
    const auto self = ReadProcessStartTime(getpid());
    ASSERT_TRUE(self);
    usleep(30000);  // the clock ticks at 100 Hz or faster
    pid_t child = 0;
    char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>("5"), nullptr};
    ASSERT_EQ(posix_spawn(&child, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
    const auto later = ReadProcessStartTime(child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(later);
    EXPECT_GT(*later, *self);
}

TEST(ProcessNames, ReadsThisProcess) {
    const auto names = ReadProcessNames(getpid());
    ASSERT_TRUE(names);
    EXPECT_EQ(names->exeName, "foreground_tests");
    EXPECT_EQ(names->argv0Name, "foreground_tests");
    EXPECT_EQ(names->comm, "foreground_test");  // cut to 15 bytes by the kernel
}

TEST(ForegroundProcess, FollowsTheActiveWindowToItsProcess) {
    testing::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
    FakeWindowManager wm(server.display());
    TempDir folder;
    NamedProcess game(folder.path, "FOO.EXE", 30);
    ASSERT_GT(game.pid(), 0);

    ForegroundProcessProbe probe(server.display());
    EXPECT_FALSE(probe.Probe()) << "no active window yet";
    // The server's notice of a change may reach the probe a moment after the window
    // manager's own request returned.
    const auto probeFor = [&](const char* exeName) {
        std::optional<ProcessNames> names;
        for (int i = 0; i < 200; ++i) {
            names = probe.Probe();
            if (exeName ? names && names->exeName == exeName : !names) break;
            usleep(10000);
        }
        return names;
    };

    const xcb_window_t gameWindow = wm.CreateWindow();
    wm.SetPid(gameWindow, game.pid());
    wm.Activate(gameWindow);
    const auto names = probeFor("FOO.EXE");
    ASSERT_TRUE(names);
    EXPECT_EQ(names->exeName, "FOO.EXE");

    auto record = std::make_unique<SettingsRecord>();
    record->profiles[2].linkedProgram.assign(u"C:\\Games\\Foo.exe");
    EXPECT_EQ(ForegroundSwitchTarget(*record, *names), 2);

    // While nothing changes, asking costs the server nothing.
    const uint64_t queries = probe.window()->queries();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(probe.Probe());
    EXPECT_EQ(probe.window()->queries(), queries);

    // A client that does not say its pid: the server knows which client made the window,
    // here this test process. When the pid appears later, it counts.
    const xcb_window_t quietWindow = wm.CreateWindow();
    wm.Activate(quietWindow);
    const auto quiet = probeFor("foreground_tests");
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->exeName, "foreground_tests");
    wm.SetPid(quietWindow, game.pid());
    EXPECT_TRUE(probeFor("FOO.EXE"));

    // The active window's client has gone before the window manager says so: nothing, and
    // the next window is found as usual.
    xcb_window_t goneWindow;
    {
        FakeWindowManager client(server.display());
        goneWindow = client.CreateWindow();
    }
    wm.Activate(goneWindow);
    EXPECT_FALSE(probeFor(nullptr));
    wm.Activate(gameWindow);
    const auto again = probeFor("FOO.EXE");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->exeName, "FOO.EXE");
}

TEST(ForegroundProcess, FindsNothingWithoutAnXServer) {
    TempDir runtime;
    ForegroundProcessProbe probe((runtime.path / "no-such-display").string());
    EXPECT_FALSE(probe.Probe());
    EXPECT_FALSE(X11ForegroundWindow::Connect(":65000"));
}

// While a Wayland window has the focus, Mutter names a window of its own connection as the
// active one: no _NET_WM_PID, and X-Resource gives the compositor's pid. That is no program
// in front, whatever the window says; the X clients' windows are followed as before.
TEST(ForegroundProcess, AWindowOfTheWindowManagerIsNoProgramInFront) {
    testing::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
    FakeWindowManager wm(server.display()), client(server.display());
    wm.ClaimWindowManager();
    TempDir folder;
    NamedProcess game(folder.path, "FOO.EXE", 30);
    ASSERT_GT(game.pid(), 0);
    auto source = X11ForegroundSource::Connect(server.display().c_str());
    ASSERT_TRUE(source);
    const auto pidBecomes = [&](pid_t wanted) {
        std::optional<ForegroundWindow> window;
        for (int i = 0; i < 200; ++i) {
            window = source->Current();
            if (wanted ? window && window->pid == wanted : !window) return true;
            usleep(10000);
        }
        return false;
    };

    const xcb_window_t gameWindow = client.CreateWindow();
    client.SetPid(gameWindow, game.pid());
    const xcb_window_t quietWindow = client.CreateWindow();
    const xcb_window_t own = wm.CreateWindow();
    wm.Activate(gameWindow);
    EXPECT_TRUE(pidBecomes(game.pid()));
    wm.Activate(own);
    EXPECT_TRUE(pidBecomes(0)) << "the window manager's own window";
    wm.Activate(quietWindow);
    EXPECT_TRUE(pidBecomes(getpid())) << "a client's window, its pid through X-Resource";
    wm.SetPid(own, game.pid());
    wm.Activate(own);
    EXPECT_TRUE(pidBecomes(0)) << "the window manager's own window, with a pid";
    wm.Activate(gameWindow);
    EXPECT_TRUE(pidBecomes(game.pid()));
}

// An owner that watches the connection's socket reads it itself: a look then reads nothing
// off the socket, and a change that came is seen once the owner has read it.
TEST(ForegroundProcess, AWatchedSourceLeavesTheSocketToItsOwner) {
    testing::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
    FakeWindowManager wm(server.display()), client(server.display());
    wm.ClaimWindowManager();
    TempDir folder;
    NamedProcess first(folder.path, "first.exe"), second(folder.path, "second.exe");
    ASSERT_GT(first.pid(), 0);
    ASSERT_GT(second.pid(), 0);
    auto source = X11ForegroundSource::Connect(server.display().c_str());
    ASSERT_TRUE(source);
    source->Watched();
    int changes = 0;
    source->SetChangeCallback([&] { ++changes; });
    const auto readable = [&] {
        pollfd p{source->EventDescriptor(), POLLIN, 0};
        return poll(&p, 1, 2000) == 1;
    };
    const xcb_window_t firstWindow = client.CreateWindow(), secondWindow = client.CreateWindow();
    client.SetPid(firstWindow, first.pid());
    client.SetPid(secondWindow, second.pid());
    wm.Activate(firstWindow);
    std::optional<ForegroundWindow> window;
    for (int i = 0; i < 200 && !(window && window->pid == first.pid()); ++i) {
        if (readable()) source->OnReadable();
        window = source->Current();
    }
    ASSERT_TRUE(window && window->pid == first.pid());

    changes = 0;
    wm.Activate(secondWindow);
    ASSERT_TRUE(readable());
    window = source->Current();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->pid, first.pid()) << "the look read the socket";
    EXPECT_TRUE(readable()) << "the news is still waiting on the socket";
    source->OnReadable();
    EXPECT_EQ(changes, 1);
    window = source->Current();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->pid, second.pid());
}

}  // namespace
}  // namespace orvel
