// SPDX-License-Identifier: MIT
// The automatic profile switch as a user meets it: a real agent with the simulated keyboard
// on a private X server, and a game window coming to the foreground.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <optional>
#include <thread>

#include "../e2e/agent/agent_harness.h"
#include "agent/reports.h"
#include "platform/window_messages.h"
#include "settings/record_defaults.h"
#include "settings/settings_file.h"
#include "settings/shared_channel.h"
#include "skin/language_module.h"
#include "tests/support/fake_window_manager.h"
#include "tests/support/named_process.h"
#include "tests/support/xvfb_server.h"

extern char** environ;

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;
using Game = testing::NamedProcess;
using WindowManager = testing::FakeWindowManager;

class NoNotice final : public MapViewFailureNotice {
  public:
    void ShowMapViewFailed() override {}
};

class ForegroundSwitchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "Xvfb is not available";
        setenv("DISPLAY", server_.display().c_str(), 1);
    }

    // The settings the agent starts with: default texts and the links of the test.
    std::unique_ptr<SettingsRecord> LinkedRecord() {
        auto r = std::make_unique<SettingsRecord>();
        MakeDefaultRecord(*r, LanguageModule::Load(world_.bundle() / "lan.dll"));
        r->currentProfile = 0;
        r->profiles[0].linkedProgram.assign(u"   ");                 // blank: ignored
        r->profiles[1].linkedProgram.assign(u"C:\\Games\\Foo.exe");  // matches FOO.EXE
        r->profiles[3].linkedProgram.assign(u"D:\\Other\\foo.EXE");  // the lower index wins
        r->profiles[4].linkedProgram.assign(u"/usr/games/bar.bin");  // profile 4: never
        return r;
    }
    std::unique_ptr<SettingsRecord> ReadFile() {
        auto r = std::make_unique<SettingsRecord>();
        std::ifstream in(world_.settingsFile(), std::ios::binary);
        in.read(reinterpret_cast<char*>(r.get()), sizeof *r);
        return in.gcount() == sizeof *r ? std::move(r) : nullptr;
    }

    testing::XvfbServer server_;
    AgentWorld world_;
};

// An X server that answers to Xwayland's name, as a Wayland compositor's would: the agent of
// a Wayland session whose desktop names no program (no service of its own) watches X11 alone.
class FakeXwayland {
  public:
    // On a free display, or on `display` (":N") when one is given.
    FakeXwayland(const fs::path& folder, const std::string& display = {}) : folder_(folder) {
        const std::string xvfb = "/usr/bin/Xvfb";
        if (access(xvfb.c_str(), X_OK) != 0) return;
        const fs::path program = folder / "Xwayland";
        if (!fs::exists(program)) fs::copy_file(xvfb, program);
        const fs::path log = folder / ("xwayland-" + std::to_string(++starts_) + ".log");
        std::vector<std::string> args{"-screen", "0", "640x480x24", "-nolisten", "tcp"};
        if (display.empty()) {
            args.insert(args.begin(), {"-displayfd", "1"});
        } else {
            args.insert(args.begin(), display);
            display_ = display;
        }
        process_ = Process::Start(program, args, {}, log);
        WaitUntil(
            [&] {
                if (display_.empty()) {
                    // The number is a line of its own among the server's messages.
                    std::ifstream in(log);
                    for (std::string line; std::getline(in, line);)
                        if (!line.empty() &&
                            line.find_first_not_of("0123456789") == std::string::npos)
                            display_ = ":" + line;
                }
                if (display_.empty()) return false;
                xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
                const bool up = !xcb_connection_has_error(c);
                xcb_disconnect(c);
                return up;
            },
            10s);
    }
    ~FakeXwayland() { Stop(); }
    void Stop() {
        process_.Signal(SIGTERM);
        process_.Wait(5s);
    }
    const std::string& display() const { return display_; }

  private:
    static inline int starts_ = 0;
    fs::path folder_;
    std::string display_;
    Process process_;
};

// Xwayland ends with its compositor and comes back with the next one: the agent lives on
// (it holds no display connection of the toolkit's there) and follows the new server.
TEST(WaylandSessionX11, TheWatcherFollowsXwaylandThroughItsRestart) {
    AgentWorld world;
    const fs::path folder = world.bundle().parent_path();
    std::optional<FakeXwayland> x(std::in_place, folder);
    if (x->display().empty()) GTEST_SKIP() << "Xvfb is not available";
    auto record = std::make_unique<SettingsRecord>();
    MakeDefaultRecord(*record, LanguageModule::Load(world.bundle() / "lan.dll"));
    record->profiles[1].linkedProgram.assign(u"/opt/games/gamea");
    record->profiles[2].linkedProgram.assign(u"/opt/games/gameb");
    ASSERT_TRUE(WriteSettingsFile(*record, world.settingsFile()));
    Game a(world.bundle(), "gamea");
    Game b(world.bundle(), "gameb");
    const std::string display = x->display();
    const auto selects = [&](int profile) {
        record->currentProfile = uint8_t(profile);
        const std::string select = HexLine(EncodeProfileSelect(*record));
        // The watcher tries a lost X server again after a pause, at its next look: on a loaded
        // machine a few looks may pass before the new server takes connections.
        return WaitUntil(
            [&] { return !world.SetLines().empty() && world.SetLines().back() == select; }, 20s);
    };
    {
        WindowManager wm(display);
        wm.Activate(wm.WindowOf(a.pid()));
        world.StartKeyboard();
        world.StartOsdStandIn();
        // The compositor itself does not answer: only X11 can say which program is in front.
        Process& agent = world.StartAgentWith({{"DISPLAY", display},
                                               {"WAYLAND_DISPLAY", (folder / "wayland-0").string()},
                                               {"QT_QPA_PLATFORM", ""},
                                               {"DBUS_SESSION_BUS_ADDRESS", ""}});
        ASSERT_TRUE(world.WaitForSets(13)) << world.AgentOutput();
        ASSERT_TRUE(selects(1)) << world.AgentOutput();
        (void)agent;
    }
    x.reset();  // Xwayland ends with its compositor
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(world.agent().running()) << world.AgentOutput();

    x.emplace(folder, display);
    ASSERT_EQ(x->display(), display);
    WindowManager wm(display);
    wm.Activate(wm.WindowOf(b.pid()));
    EXPECT_TRUE(selects(2)) << world.AgentOutput();
    EXPECT_TRUE(world.agent().running()) << world.AgentOutput();
    EXPECT_NE(world.AgentOutput().find("Tessel: the X server went away"), std::string::npos);
}

TEST_F(ForegroundSwitchTest, LinkedProgramInTheForegroundSwitchesTheProfile) {
    auto record = LinkedRecord();
    ASSERT_TRUE(WriteSettingsFile(*record, world_.settingsFile()));
    Game foo(world_.bundle(), "FOO.EXE");
    Game bar(world_.bundle(), "bar.bin");
    WindowManager wm(server_.display());
    const xcb_window_t barWindow = wm.WindowOf(bar.pid());
    const xcb_window_t fooWindow = wm.WindowOf(foo.pid());

    world_.StartKeyboard();
    world_.StartConfigStandIn();
    world_.StartOsdStandIn();
    world_.StartAgent();
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();  // the first full send

    // A program linked only to profile 4 holds the foreground for at least one tick (the
    // watcher keeps nothing between ticks, so one is as good as many).
    wm.Activate(barWindow);
    std::this_thread::sleep_for(2500ms);
    EXPECT_TRUE(world_.OsdMessages().empty());
    EXPECT_EQ(world_.SetLines().size(), 13u);

    wm.Activate(fooWindow);
    ASSERT_TRUE(world_.WaitForOsdMessage("1324 40 65536")) << world_.AgentOutput();
    EXPECT_TRUE(world_.WaitForConfigMessage("1255 0 0"));

    // The keyboard is told (job 3: the profile selection alone).
    auto switched = LinkedRecord();
    switched->currentProfile = 1;
    ASSERT_TRUE(world_.WaitForSets(14));
    EXPECT_EQ(world_.SetLines().back(), HexLine(EncodeProfileSelect(*switched)));

    // The shared block holds the new profile; the settings file keeps the old one.
    NoNotice notice;
    SharedChannel channel = OpenSharedChannel(notice);
    auto block = std::make_unique<SettingsRecord>();
    ASSERT_EQ(ReadSharedBlock(channel, *block), SharedCopy::Copied);
    EXPECT_EQ(block->currentProfile, 1);
    auto file = ReadFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->currentProfile, 0);

    // Profile 1 is current now: the next ticks switch nothing.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(world_.OsdMessages().size(), 1u);
}

// A real window manager in charge of _NET_ACTIVE_WINDOW: clients ask it to activate their
// windows, as a pager or a taskbar does.
class ManagedDesktop {
  public:
    explicit ManagedDesktop(const std::string& display, const fs::path& log) {
        x_ = xcb_connect(display.c_str(), nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
        const std::string openbox = "/usr/bin/openbox";
        if (access(openbox.c_str(), X_OK) != 0) return;
        wm_ = Process::Start(openbox, {"--sm-disable"}, {{"DISPLAY", display}}, log);
        running_ = WaitUntil([&] { return HasProperty(root_, "_NET_SUPPORTING_WM_CHECK"); }, 20s);
    }
    ~ManagedDesktop() {
        wm_.Signal(SIGTERM);
        wm_.Wait(5s);
        xcb_disconnect(x_);
    }
    bool running() const { return running_; }

    // A mapped window; pid 0 leaves _NET_WM_PID unset.
    xcb_window_t Window(pid_t pid) {
        const xcb_window_t window = xcb_generate_id(x_);
        xcb_create_window(x_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (pid > 0) SetPid(window, pid);
        xcb_map_window(x_, window);
        Sync();
        return window;
    }
    void SetPid(xcb_window_t window, pid_t pid) {
        const uint32_t value = uint32_t(pid);
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &value);
        Sync();
    }
    // Asks the window manager, and waits until it says the window is active; asks again
    // while it has not, since a window it is still taking in ignores the request.
    bool Activate(xcb_window_t window) {
        return WaitUntil(
            [&] {
                Request(window);
                return WaitUntil([&] { return ActiveWindow() == window; }, 300ms);
            },
            10s);
    }

  private:
    void Request(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = Atom("_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2;  // from a pager: no focus-stealing rules apply
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(x_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        Sync();
    }
    xcb_window_t ActiveWindow() {
        auto* reply = xcb_get_property_reply(
            x_, xcb_get_property(x_, 0, root_, Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        xcb_window_t window = XCB_WINDOW_NONE;
        if (reply && xcb_get_property_value_length(reply) == 4)
            window = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
        free(reply);
        return window;
    }
    bool HasProperty(xcb_window_t window, const char* name) {
        auto* reply = xcb_get_property_reply(
            x_, xcb_get_property(x_, 0, window, Atom(name), XCB_ATOM_ANY, 0, 1), nullptr);
        const bool has = reply && reply->type != XCB_ATOM_NONE;
        free(reply);
        return has;
    }
    xcb_atom_t Atom(const char* name) {
        auto* r = xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, uint16_t(strlen(name)), name),
                                        nullptr);
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return atom;
    }
    void Sync() { free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr)); }

    xcb_connection_t* x_;
    xcb_window_t root_;
    Process wm_;
    bool running_ = false;
};

// The server tells the agent of the change: the switch follows within a fraction of the
// watcher's two-second period, every time, also when the window says its pid only after it
// became active.
TEST_F(ForegroundSwitchTest, UnderAWindowManagerTheSwitchFollowsTheActiveWindowAtOnce) {
    ManagedDesktop desktop(server_.display(), world_.bundle() / "openbox.log");
    if (!desktop.running()) GTEST_SKIP() << "openbox is not installed";
    auto record = LinkedRecord();
    record->profiles[2].linkedProgram.assign(u"/opt/games/late.bin");
    ASSERT_TRUE(WriteSettingsFile(*record, world_.settingsFile()));
    Game foo(world_.bundle(), "FOO.EXE");
    Game bar(world_.bundle(), "bar.bin");
    Game late(world_.bundle(), "late.bin");
    const xcb_window_t fooWindow = desktop.Window(foo.pid());
    const xcb_window_t barWindow = desktop.Window(bar.pid());
    ASSERT_TRUE(desktop.Activate(barWindow));

    world_.StartKeyboard();
    world_.StartConfigStandIn();
    world_.StartOsdStandIn();
    world_.StartAgent();
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();

    std::size_t sets = 13;
    const auto switchesQuickly = [&](const std::function<void()>& change, int profile) {
        // From the moment the window manager has made the change (Activate waits for it).
        change();
        const auto since = std::chrono::steady_clock::now();
        const bool seen = world_.WaitForSets(++sets, 5s);
        const auto took = std::chrono::steady_clock::now() - since;
        record->currentProfile = profile;
        return seen && took < 700ms && world_.SetLines().back() ==
                                           HexLine(EncodeProfileSelect(*record));
    };
    EXPECT_TRUE(switchesQuickly([&] { ASSERT_TRUE(desktop.Activate(fooWindow)); }, 1));

    // The late-pid window: active first without _NET_WM_PID (the server names this test
    // process, linked nowhere), then its pid appears.
    const xcb_window_t lateWindow = desktop.Window(0);
    ASSERT_TRUE(desktop.Activate(lateWindow));
    std::this_thread::sleep_for(2500ms);  // over a tick too
    EXPECT_EQ(world_.SetLines().size(), sets);
    EXPECT_TRUE(switchesQuickly([&] { desktop.SetPid(lateWindow, late.pid()); }, 2));
    EXPECT_TRUE(switchesQuickly([&] { ASSERT_TRUE(desktop.Activate(fooWindow)); }, 1));
    EXPECT_TRUE(switchesQuickly([&] { ASSERT_TRUE(desktop.Activate(lateWindow)); }, 2));
    EXPECT_TRUE(switchesQuickly([&] { ASSERT_TRUE(desktop.Activate(fooWindow)); }, 1));
}

// A game started by Steam in a pid namespace of its own (as Steam's runtime container and
// Flatpak do), under a Windows-style name: its window says a pid of that namespace, and only
// the environment Steam gave it tells which game it is.
class SandboxedGame {
  public:
    SandboxedGame(const fs::path& folder, const std::string& appId) {
        const fs::path log = folder / ("game-" + appId + ".log");
        process_ = Process::Start(
            "/usr/bin/unshare",
            {"--pid", "--fork", "--mount-proc", "/bin/bash", "-c", "exec -a \"$0\" \"$@\"",
             "C:\\Program Files\\Steam\\steamapps\\common\\game\\game.exe", ORVEL_X_GAME_WINDOW,
             "Game " + appId},
            {{"SteamAppId", appId}}, log);
        WaitUntil([&] {
            std::ifstream in(log);
            return bool(in >> window_ >> pidInside_);
        }, 20s);
    }
    xcb_window_t window() const { return window_; }
    uint32_t pidInside() const { return pidInside_; }

  private:
    Process process_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    uint32_t pidInside_ = 0;
};

bool CanMakePidNamespaces() {
    return std::system("/usr/bin/unshare --pid --fork --mount-proc /bin/true >/dev/null 2>&1") == 0;
}

TEST_F(ForegroundSwitchTest, ASandboxedSteamGameSwitchesToTheProfileLinkedToItsAppId) {
    ManagedDesktop desktop(server_.display(), world_.bundle() / "openbox.log");
    if (!desktop.running()) GTEST_SKIP() << "openbox is not installed";
    if (!CanMakePidNamespaces()) GTEST_SKIP() << "no pid namespaces here";
    auto record = LinkedRecord();
    ASSERT_TRUE(WriteSettingsFile(*record, world_.settingsFile()));
    // Linked as a script would, before the agent starts: the third profile follows the game.
    fs::copy_file(fs::path(ORVEL_BUNDLE_DIR) / "orvel", world_.bundle() / "orvel");
    Process link = Process::Start(world_.bundle() / "orvel", {"link", "3", "steam:570"},
                                  world_.env(), world_.bundle() / "orvel-link.log");
    const auto linked = link.Wait(20s);
    ASSERT_TRUE(linked && WIFEXITED(*linked) && WEXITSTATUS(*linked) == 0)
        << std::ifstream(world_.bundle() / "orvel-link.log").rdbuf();
    record->profiles[2].linkedProgram.assign(u"steam:570");

    world_.StartKeyboard();
    world_.StartConfigStandIn();
    world_.StartOsdStandIn();
    world_.StartAgent();
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();

    SandboxedGame other(world_.bundle(), "620");
    ASSERT_NE(other.window(), XCB_WINDOW_NONE);
    ASSERT_TRUE(desktop.Activate(other.window()));
    std::this_thread::sleep_for(2500ms);  // over a tick
    EXPECT_EQ(world_.SetLines().size(), 13u);
    EXPECT_TRUE(world_.OsdMessages().empty());

    // Started only now: the window manager gives a new window the focus as it maps it.
    SandboxedGame dota(world_.bundle(), "570");
    ASSERT_NE(dota.window(), XCB_WINDOW_NONE);
    EXPECT_EQ(dota.pidInside(), 1u);  // the namespace's first process: not its pid here
    ASSERT_TRUE(desktop.Activate(dota.window()));
    ASSERT_TRUE(world_.WaitForSets(14, 10s)) << world_.AgentOutput();
    record->currentProfile = 2;
    EXPECT_EQ(world_.SetLines().back(), HexLine(EncodeProfileSelect(*record)));
    EXPECT_TRUE(world_.WaitForOsdMessage("1324 40 131072"));

    // Back to the other game: nothing switches back.
    ASSERT_TRUE(desktop.Activate(other.window()));
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(world_.SetLines().size(), 14u);
}

// A Windows program under Wine, started as Steam starts a game: the process in front is the
// loader, named like the program, and only SteamAppId tells which game it is.
class WineProgram {
  public:
    static constexpr const char* kWine = "/usr/lib/wine/wine64";
    WineProgram(const fs::path& folder, const std::string& appId)
        : prefix_(folder / "wine-prefix") {
        process_ = Process::Start(kWine, {"notepad"},
                                  {{"SteamAppId", appId},
                                   {"WINEPREFIX", prefix_.string()},
                                   {"WINEDEBUG", "-all"},
                                   // No prompts for add-ons, no menu entries in the user's home.
                                   {"WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe="}},
                                  folder / ("wine-" + appId + ".log"));
        WaitUntil([&] { return (window_ = WindowOf(appId)) != XCB_WINDOW_NONE; }, 90s);
    }
    ~WineProgram() {
        process_.Signal(SIGKILL);
        process_.Wait(5s);
        const std::string stop = "WINEPREFIX='" + prefix_.string() + "' /usr/lib/wine/wineserver -k";
        // A wineserver already gone is what a destructor wants: its status tells nothing.
        // (void) alone does not quiet the unused-result warning that glibc's fortified
        // headers (the package build's) put on system().
        (void)!std::system(stop.c_str());
    }
    xcb_window_t window() const { return window_; }

  private:
    // The loader starts the program as a process of its own: its window is the Notepad
    // whose process has this game's id.
    static xcb_window_t WindowOf(const std::string& appId) {
        FILE* out = popen("xdotool search --onlyvisible --name Notepad 2>/dev/null", "r");
        if (!out) return XCB_WINDOW_NONE;
        unsigned long window = 0;
        xcb_window_t found = XCB_WINDOW_NONE;
        while (!found && std::fscanf(out, "%lu", &window) == 1) {
            const std::string pidCommand = "xdotool getwindowpid " + std::to_string(window);
            FILE* pidOut = popen(pidCommand.c_str(), "r");
            int pid = 0;
            if (pidOut && std::fscanf(pidOut, "%d", &pid) == 1) {
                std::ifstream environ(fs::path("/proc") / std::to_string(pid) / "environ");
                const std::string all{std::istreambuf_iterator<char>(environ), {}};
                if (all.find(std::string("SteamAppId=") + appId + '\0') != std::string::npos)
                    found = xcb_window_t(window);
            }
            if (pidOut) pclose(pidOut);
        }
        pclose(out);
        return found;
    }

    fs::path prefix_;
    Process process_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

TEST_F(ForegroundSwitchTest, AWineProgramStartedAsASteamGameSwitchesByItsAppId) {
    if (access(WineProgram::kWine, X_OK) != 0) GTEST_SKIP() << "wine64 is not installed";
    ManagedDesktop desktop(server_.display(), world_.bundle() / "openbox.log");
    if (!desktop.running()) GTEST_SKIP() << "openbox is not installed";
    auto record = LinkedRecord();
    record->profiles[2].linkedProgram.assign(u"steam:570");
    ASSERT_TRUE(WriteSettingsFile(*record, world_.settingsFile()));

    world_.StartKeyboard();
    world_.StartConfigStandIn();
    world_.StartOsdStandIn();
    world_.StartAgent();
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();

    WineProgram other(world_.bundle(), "620");
    ASSERT_NE(other.window(), XCB_WINDOW_NONE);
    ASSERT_TRUE(desktop.Activate(other.window()));
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(world_.SetLines().size(), 13u);

    WineProgram dota(world_.bundle(), "570");
    ASSERT_NE(dota.window(), XCB_WINDOW_NONE);
    ASSERT_TRUE(desktop.Activate(dota.window()));
    ASSERT_TRUE(world_.WaitForSets(14, 10s)) << world_.AgentOutput();
    record->currentProfile = 2;
    EXPECT_EQ(world_.SetLines().back(), HexLine(EncodeProfileSelect(*record)));
}

TEST_F(ForegroundSwitchTest, MenuCommandsFromAnotherProgramOpenOrRaiseConfigAndEndTheAgent) {
    // A config that only says it was started.
    const fs::path marker = world_.bundle() / "config-started";
    {
        std::ofstream stub(world_.bundle() / "config");
        stub << "#!/bin/sh\necho started > '" << marker.string() << "'\n";
    }
    fs::permissions(world_.bundle() / "config", fs::perms::owner_all);

    world_.StartKeyboard();
    world_.StartAgent();
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();

    ASSERT_TRUE(world_.PostToAgent(WM_COMMAND, IDM_OPEN_CONFIG));
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(marker); }, 20s));

    fs::remove(marker);
    world_.StartConfigStandIn();
    ASSERT_TRUE(world_.PostToAgent(WM_COMMAND, IDM_OPEN_CONFIG));
    EXPECT_TRUE(world_.WaitForConfigMessage(std::to_string(WM_RAISE_WINDOW) + " 0 0"));
    EXPECT_FALSE(fs::exists(marker));

    // The exit item's command ends the agent, which closes config on its way out.
    ASSERT_TRUE(world_.PostToAgent(WM_COMMAND, IDM_EXIT));
    auto status = world_.agent().Wait(20s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << world_.AgentOutput();
    EXPECT_TRUE(world_.WaitForConfigMessage(std::to_string(WM_CLOSE) + " 0 0"));
}

}  // namespace
}  // namespace orvel::e2e
