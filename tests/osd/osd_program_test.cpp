// SPDX-License-Identifier: MIT
// The osd program as a user's desktop runs it: a real process under a private X server.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/endpoint.h"
#include "platform/window_messages.h"
#include "tests/support/xvfb_server.h"

extern char** environ;

namespace orvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kPanel = 40;

// Waits for something that another process does; a generous limit only guards against hangs.
template <typename F>
bool WaitFor(F condition) {
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class OsdProcess {
  public:
    // Without a display name the program starts with neither a display nor a Qt platform set.
    // `errorFile`, when given, receives the program's standard error.
    explicit OsdProcess(const std::string& display = {}, const fs::path& errorFile = {}) {
        const std::string program = ORVEL_BUNDLE_DIR "/osd";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) &&
                std::strncmp(*e, "QT_QPA_PLATFORM=", 16) &&
                std::strncmp(*e, "DBUS_SESSION_BUS_ADDRESS=", 25))
                env.emplace_back(*e);
        // Keep off the user's session bus (and off the bus auto-start of a session without one).
        env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
        if (!display.empty()) {
            env.push_back("DISPLAY=" + display);
            env.push_back("QT_QPA_PLATFORM=xcb");
        }
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!errorFile.empty())
            posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~OsdProcess() {
        if (pid_ > 0 && !exit_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit status once the process has ended by itself.
    std::optional<int> WaitExit() {
        WaitFor([this] {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) exit_ = status;
            return exit_.has_value();
        });
        return exit_;
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    std::optional<int> exit_;
};

// The test's own view of the X server: the panel's reservation and the windows on screen.
class Desktop {
  public:
    explicit Desktop(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~Desktop() { xcb_disconnect(connection_); }

    // What a panel along the bottom edge announces: the rest of the screen is the work area.
    void ReserveBottom(int height) {
        const uint32_t area[4] = {0, 0, kScreenWidth, uint32_t(kScreenHeight - height)};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, Atom("_NET_WORKAREA"),
                            XCB_ATOM_CARDINAL, 32, 4, area);
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    struct Shown {
        xcb_window_t window;
        xcb_rectangle_t rect;
    };

    // The top-level windows that are mapped now.
    std::vector<Shown> ShownWindows() {
        std::vector<Shown> shown;
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (!tree) return shown;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* attrs = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
            auto* geometry = xcb_get_geometry_reply(
                connection_, xcb_get_geometry(connection_, children[i]), nullptr);
            if (attrs && geometry && attrs->map_state == XCB_MAP_STATE_VIEWABLE)
                shown.push_back(
                    {children[i], {geometry->x, geometry->y, geometry->width, geometry->height}});
            free(attrs);
            free(geometry);
        }
        free(tree);
        return shown;
    }

    // The opacity a compositor applies, as the 8-bit alpha it stands for; nullopt when unset.
    std::optional<int> Alpha(xcb_window_t window) {
        const xcb_atom_t atom = Atom("_NET_WM_WINDOW_OPACITY");
        auto* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, atom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        std::optional<int> alpha;
        if (reply && xcb_get_property_value_length(reply) == 4)
            alpha = int(*static_cast<uint32_t*>(xcb_get_property_value(reply)) >> 24);
        free(reply);
        return alpha;
    }

  private:
    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        free(reply);
        return atom;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
};

struct RuntimeFolder {
    RuntimeFolder() {
        std::string pattern = (fs::temp_directory_path() / "orvel-osd-XXXXXX").string();
        path = mkdtemp(pattern.data());
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~RuntimeFolder() { fs::remove_all(path); }
    fs::path path;
};

TEST(OsdProgram, ShowsNoticesAboveThePanelKeepsOneInstanceAndEndsOnClose) {
    testing::XvfbServer server("800x600x24");
    if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
    RuntimeFolder runtime;
    Desktop desktop(server.display());
    desktop.ReserveBottom(kPanel);

    OsdProcess osd(server.display());
    ASSERT_TRUE(WaitFor([] { return FindWindowByTitle(kOsdWindowTitle).has_value(); }));
    ASSERT_TRUE(FindWindowByClass(kOsdWindowClass));

    OsdProcess second(server.display());
    EXPECT_EQ(second.WaitExit(), 0) << "a second osd ends at once";

    ASSERT_TRUE(PostMessageTo(kOsdWindowTitle, WM_OSD_COMMAND, 40, 0x20000));
    Desktop::Shown strip{};
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& w : desktop.ShownWindows())
            if (w.rect.height == 56) strip = w;
        return strip.rect.height == 56;
    }));
    // A small gap from the corner of the space the panel leaves free.
    EXPECT_EQ(strip.rect.x + strip.rect.width, kScreenWidth - 10);
    EXPECT_EQ(strip.rect.y + strip.rect.height, kScreenHeight - kPanel - 10);
    EXPECT_GT(strip.rect.width, 60);
    EXPECT_EQ(desktop.Alpha(strip.window), 125) << "the default transparency index 5";

    // A taller panel that reserves its space while osd runs: the next notice keeps clear of it.
    desktop.ReserveBottom(kPanel + 30);
    ASSERT_TRUE(PostMessageTo(kOsdWindowTitle, WM_OSD_COMMAND, 40, 0x10000));
    EXPECT_TRUE(WaitFor([&] {
        for (const auto& w : desktop.ShownWindows())
            if (w.rect.height == 56 && w.rect.y + w.rect.height == kScreenHeight - kPanel - 40)
                return true;
        return false;
    })) << "the strip stayed over the new panel";

    ASSERT_TRUE(PostMessageTo(kOsdWindowTitle, WM_CLOSE, 0, 0));
    EXPECT_EQ(osd.WaitExit(), 0);
    EXPECT_TRUE(desktop.ShownWindows().empty());
    EXPECT_FALSE(FindWindowByTitle(kOsdWindowTitle));
}

TEST(OsdProgram, KindThirtyClosesItWithoutADisplay) {
    RuntimeFolder runtime;
    const fs::path errors = runtime.path / "osd-stderr";
    // Started by an agent that runs headless: the program still answers, and its notices,
    // drawn nowhere, leave nothing on standard error tick after tick.
    OsdProcess osd({}, errors);
    ASSERT_TRUE(WaitFor([] { return FindWindowByTitle(kOsdWindowTitle).has_value(); }));
    ASSERT_TRUE(PostMessageTo(kOsdWindowTitle, WM_OSD_COMMAND, 40, 0));
    std::this_thread::sleep_for(300ms);  // a few draw ticks
    ASSERT_TRUE(PostMessageTo(kOsdWindowTitle, WM_OSD_COMMAND, 30, 0));
    EXPECT_EQ(osd.WaitExit(), 0);
    std::ostringstream text;
    text << std::ifstream(errors).rdbuf();
    EXPECT_EQ(text.str().find("raise"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace orvel
