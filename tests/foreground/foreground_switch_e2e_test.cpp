// The automatic profile switch as a user meets it: a real agent with the simulated keyboard
// on a private X server, and a game window coming to the foreground.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "../e2e/agent/agent_harness.h"
#include "agent/reports.h"
#include "platform/window_messages.h"
#include "settings/record_defaults.h"
#include "settings/settings_file.h"
#include "settings/shared_channel.h"
#include "skin/language_module.h"
#include "tests/support/xvfb_server.h"

extern char** environ;

namespace orvel::e2e {
namespace {

using namespace std::chrono_literals;

// The window manager's part: windows with _NET_WM_PID and the root's _NET_ACTIVE_WINDOW.
class WindowManager {
  public:
    explicit WindowManager(const std::string& display) {
        x_ = xcb_connect(display.c_str(), nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
    }
    ~WindowManager() { xcb_disconnect(x_); }

    xcb_window_t WindowOf(pid_t pid) {
        const xcb_window_t window = xcb_generate_id(x_);
        xcb_create_window(x_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const uint32_t value = uint32_t(pid);
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &value);
        Sync();
        return window;
    }
    void Activate(xcb_window_t window) {
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, root_, Atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        Sync();
    }

  private:
    xcb_atom_t Atom(const char* name) {
        auto* r = xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, uint16_t(strlen(name)), name),
                                        nullptr);
        const xcb_atom_t atom = r->atom;
        free(r);
        return atom;
    }
    void Sync() { free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr)); }

    xcb_connection_t* x_;
    xcb_window_t root_;
};

// A process whose executable file carries a game's name.
class Game {
  public:
    Game(const fs::path& folder, const std::string& name) {
        const fs::path exe = folder / name;
        fs::copy_file("/bin/sleep", exe);
        const std::string path = exe.string();
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("120"), nullptr};
        if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~Game() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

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
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(world_.WaitForConfigMessage(std::to_string(WM_CLOSE) + " 0 0"));
}

}  // namespace
}  // namespace orvel::e2e
