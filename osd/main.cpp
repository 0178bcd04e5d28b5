// osd: shows short notices at the bottom right of the screen when the agent asks for them.

#include <QApplication>
#include <QIcon>
#include <cstdlib>

#include "osd/osd_program.h"
#include "platform/common_options.h"
#include "platform/debug_output.h"
#include "platform/endpoint.h"
#include "platform/named_mutex.h"
#include "platform/program_folder.h"
#include "platform/window_messages.h"

namespace {
constexpr const char* kUsage = R"(usage: osd

Shows the agent's short notices at the bottom right of the screen. The agent starts and
ends it; one runs per user.

  -h, --help   print this help and exit
  --version    print the version and exit
)";
}  // namespace

int main(int argc, char** argv) {
    using namespace orvel;
    if (auto answered = AnswerCommonOptions(argc, argv, {"osd", kUsage})) return *answered;
    SingleInstance instance = TryAcquireSingleInstance(kOsdMutexName);
    if (instance.attempt == LockAttempt::HeldElsewhere) return 0;

    // X11 first, also inside a Wayland session: only there can the notice place itself at
    // the bottom right. Without any display (an agent started headless) the notices go
    // nowhere, but the program still answers, so the agent finds it and can close it.
    if (!std::getenv("QT_QPA_PLATFORM")) {
        const char* platforms = std::getenv("DISPLAY")           ? "xcb;wayland;offscreen"
                                : std::getenv("WAYLAND_DISPLAY") ? "wayland;offscreen"
                                                                 : "offscreen";
        setenv("QT_QPA_PLATFORM", platforms, 1);
    }
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(
        QIcon(QString::fromStdString((ProgramFolder() / "icons" / "orvel.png").string())));

    const int panelHeight = BottomPanelHeight();
    EndpointError error = EndpointError::None;
    auto endpoint = Endpoint::Create(kOsdWindowTitle, kOsdWindowClass, &error);
    if (!endpoint) {
        DebugPrintf("osd: no endpoint: %s\n", EndpointErrorText(error));
        return 0;
    }
    OsdProgram program(std::move(endpoint), ProgramFolder() / "osd.data", panelHeight);
    return app.exec();
}
