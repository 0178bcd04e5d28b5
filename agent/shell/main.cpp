// SPDX-License-Identifier: MIT
// Tessel, the resident agent: single instance, then the hidden main window and its loop.
// Runs headless where there is no display; SIGTERM and SIGINT close it like WM_CLOSE.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "agent/shell/tessel_shell.h"
#include "agent/tray_icon.h"
#include "platform/common_options.h"
#include "platform/debug_output.h"
#include "platform/endpoint.h"
#include "platform/named_mutex.h"
#include "platform/runtime_dir.h"
#include "platform/window_messages.h"
#include "skin/qt/menu_frame.h"
#include "platform/file_size_signal.h"
#include "skin/qt/theme.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnStopSignal(int) {
    char c = 1;
    [[maybe_unused]] ssize_t n = write(signalPipe[1], &c, 1);
}

bool HaveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(v);
        if (value && *value) return true;
    }
    return false;
}

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// On a Wayland session the agent holds no display connection of the toolkit's: a Wayland
// client of this toolkit ends with its compositor, and an X client with Xwayland, which the
// compositor may also stop when it is idle. The agent shows no window there; its icon is an
// item on the session bus, and X11 is only one of the foreground sources, opened on its own.
bool WaylandSession() {
    return Set("WAYLAND_DISPLAY") || Set("WAYLAND_SOCKET");
}

// A display variable that points at no server, or at a kind of display the toolkit cannot
// serve, must not end the agent: the platform list ends with one that needs no screen. It goes
// on the toolkit's command line, not into the environment that config and osd inherit.
char platformOption[] = "-platform";
char platformList[] = "xcb;offscreen";
char noScreenPlatform[] = "offscreen";

std::vector<char*> QtArguments(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    if (!Set("QT_QPA_PLATFORM")) {
        args.push_back(platformOption);
        args.push_back(WaylandSession() || !Set("DISPLAY") ? noScreenPlatform : platformList);
    }
    args.push_back(nullptr);
    return args;
}

constexpr const char* kUsage = R"(usage: Tessel [1]

The Orvel agent: keeps the keyboard in step with its settings, shows the tray icon, starts
the notice program and switches profiles when a linked program comes to the front. One agent
runs per user; starting another asks nothing of it, unless with 1.

  1            open the configuration window (asks the running agent when there is one)
  -h, --help   print this help and exit
  --version    print the version and exit
)";

void InstallStopSignals() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa = {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// Said on standard error as well: whoever started the agent learns at once why it ended.
void StartRefused(const std::string& why) {
    std::fprintf(stderr, "Tessel: %s; ending\n", why.c_str());
    orvel::DebugPrintf("Tessel: %s; ending\n", why.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    orvel::IgnoreFileSizeLimitSignal();
    using namespace orvel;
    if (auto answered = AnswerCommonOptions(argc, argv, {"Tessel", kUsage})) return *answered;
    const bool openConfigAtStart = argc > 1 && argv[1][0] == '1';

    SingleInstance instance = TryAcquireSingleInstance(kAgentMutexName);
    if (instance.attempt == LockAttempt::HeldElsewhere) {
        if (openConfigAtStart) PostMessageTo(kAgentWindowTitle, WM_COMMAND, IDM_OPEN_CONFIG, 0);
        return 0;
    }
    if (instance.attempt == LockAttempt::InTheWay) {
        StartRefused(PathInTheWay().string() + " is in the way of the single-instance lock");
        return 1;
    }
    if (instance.attempt == LockAttempt::Failed) {
        std::string problem;
        if (RuntimeDir(&problem)) problem = "the single-instance lock cannot be taken";
        DebugPrintf("Tessel: %s; running without the single-instance lock\n", problem.c_str());
    }

    signal(SIGPIPE, SIG_IGN);
    InstallStopSignals();

    const bool withWindows = HaveDisplay();
    // The toolkit keeps a reference to its argument count: both outlive the application.
    std::vector<char*> qtArgs = QtArguments(argc, argv);
    int qtArgc = int(qtArgs.size()) - 1;
    std::unique_ptr<QCoreApplication> app;
    if (withWindows) {
        auto gui = std::make_unique<QApplication>(qtArgc, qtArgs.data());
        gui->setQuitOnLastWindowClosed(false);
        if (QGuiApplication::platformName() == QLatin1String("offscreen") && !WaylandSession()) {
            DebugOutput("Tessel: the display does not answer; running without a screen\n");
        }
        // The tray menu gets the same three-line frame as the configuration application's
        // menus, in the palette's colours.
        InstallMenuFrame(*gui);
        ApplyTheme(*gui, LoadProgramTheme());
        gui->setWindowIcon(LoadOrvelIcon());
        app = std::move(gui);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
        DebugOutput("Tessel: no display; running headless, without a tray icon\n");
    }

    TesselShell shell(withWindows);
    QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &shell, [&] {
        char buffer[16];
        while (read(signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        shell.Close();
    });

    if (!shell.Start(openConfigAtStart)) {
        StartRefused(shell.Refusal());
        return 1;
    }
    app->exec();
    shell.Close();
    return 0;
}
