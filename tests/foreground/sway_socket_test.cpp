// SPDX-License-Identifier: MIT
#include "platform/sway/sway_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace orvel {
namespace {

namespace fs = std::filesystem;

SwaySocketFile File(const char* path, uid_t uid, bool running, long long modified) {
    return {path, uid, 100, running, modified};
}

TEST(SwaySocket, TheNamedSocketWhileItsSwayRunsElseTheNewestOfARunningSway) {
    const std::string named = "/run/user/1000/sway-ipc.1000.100.sock";
    const struct {
        const char* what;
        std::vector<SwaySocketFile> present;
        std::string expected;
    } cases[] = {
        {"its sway runs",
         {File("/run/user/1000/sway-ipc.1000.100.sock", 1000, true, 1),
          File("/run/user/1000/sway-ipc.1000.200.sock", 1000, true, 9)},
         named},
        {"sway was started again",
         {File("/run/user/1000/sway-ipc.1000.100.sock", 1000, false, 1),
          File("/run/user/1000/sway-ipc.1000.200.sock", 1000, true, 5),
          File("/run/user/1000/sway-ipc.1000.300.sock", 1000, true, 7)},
         "/run/user/1000/sway-ipc.1000.300.sock"},
        {"the old socket removed, a new one there",
         {File("/run/user/1000/sway-ipc.1000.200.sock", 1000, true, 5)},
         "/run/user/1000/sway-ipc.1000.200.sock"},
        {"only another user's sway, or one that ended",
         {File("/run/user/1000/sway-ipc.1001.200.sock", 1001, true, 5),
          File("/run/user/1000/sway-ipc.1000.300.sock", 1000, false, 7)},
         named},
        {"a running sway in another folder",
         {File("/tmp/sway-ipc.1000.200.sock", 1000, true, 5)}, named},
        {"nothing there", {}, named},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseSwaySocket(named, c.present, 1000), c.expected);
    }
    EXPECT_EQ(ChooseSwaySocket("", {}, 1000), std::nullopt);
}

// A listening socket at `path`; the descriptor stays open until the test ends.
int Listen(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd, 1), 0);
    return fd;
}

TEST(SwaySocket, ListsSocketsNamedAsSwayNamesThemWithWhetherTheirSwayRuns) {
    char tmpl[] = "/tmp/orvel-sway-socket-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const uid_t uid = getuid();
    const auto name = [uid](pid_t pid) {
        return "sway-ipc." + std::to_string(uid) + "." + std::to_string(pid) + ".sock";
    };
    const std::string live = name(getpid());
    const std::string ended = name(gone);
    const int a = Listen(dir / live);
    const int b = Listen(dir / ended);
    const int c = Listen(dir / "sway-ipc.socket");  // not sway's name
    // A plain file under sway's name is no socket.
    std::fclose(std::fopen((dir / ("sway-ipc." + std::to_string(uid) + ".1.sock")).c_str(), "w"));

    const auto found = ListSwaySockets(dir.string());
    ASSERT_EQ(found.size(), 2u);
    for (const SwaySocketFile& f : found) {
        EXPECT_EQ(f.uid, uid);
        if (f.path == (dir / live).string()) {
            EXPECT_TRUE(f.ownerRunning);
            EXPECT_EQ(f.pid, getpid());
        } else {
            EXPECT_EQ(f.path, (dir / ended).string());
            EXPECT_FALSE(f.ownerRunning);
        }
    }
    // The agent's SWAYSOCK names the sway that ended: the running one's socket is taken.
    EXPECT_EQ(ChooseSwaySocket((dir / ended).string(), found, uid), (dir / live).string());
    for (int fd : {a, b, c}) close(fd);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orvel
