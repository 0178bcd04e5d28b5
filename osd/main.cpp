// osd: shows short notices at the bottom right of the screen when the agent asks for them.

#include <QApplication>
#include <QIcon>
#include <cstdlib>

#include "osd/osd_program.h"
#include "platform/debug_output.h"
#include "platform/endpoint.h"
#include "platform/named_mutex.h"
#include "platform/program_folder.h"
#include "platform/window_messages.h"

int main(int argc, char** argv) {
    using namespace orvel;
    SingleInstance instance = TryAcquireSingleInstance(kOsdMutexName);
    if (instance.attempt == LockAttempt::HeldElsewhere) return 0;

    // Started by an agent that runs without a display: notices then go nowhere, but the
    // program still answers, so the agent finds it and can close it.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(QIcon(QString::fromStdString((ProgramFolder() / "icons" / "orvel.png").string())));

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
