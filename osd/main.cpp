// SPDX-License-Identifier: MIT
// osd: shows short notices at the bottom right of the screen when the agent asks for them.

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "osd/awaited_layer_window.h"
#include "osd/layer_notice_window.h"
#include "platform/qt/file_icon.h"
#include "osd/notice_surface.h"
#include "osd/notice_window.h"
#include "osd/osd_program.h"
#include "osd/shell_notice_window.h"
#include "platform/common_options.h"
#include "platform/debug_output.h"
#include "platform/endpoint.h"
#include "platform/qt/message_queue.h"
#include "platform/named_mutex.h"
#include "platform/runtime_dir.h"
#include "platform/process_table.h"
#include "platform/program_folder.h"
#include "platform/window_messages.h"
#include "platform/file_size_signal.h"

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt's own platform is xcb where the notice is an X window, and offscreen everywhere else:
// its Wayland platform would make the strip an ordinary, focus-taking window.
void ChooseQtPlatform(bool layerShell) {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen && *chosen && std::strncmp(chosen, "wayland", 7) != 0) return;
    const char* platforms = !layerShell && Set("DISPLAY") ? "xcb;offscreen" : "offscreen";
    setenv("QT_QPA_PLATFORM", platforms, 1);
}

orvel::NoticeBackend MakeBackend(orvel::NoticeDesktop desktop,
                                 std::unique_ptr<orvel::LayerNoticeWindow> layer) {
    using namespace orvel;
    const NoticeChoice choice = ChooseNoticeSurface(desktop);
    if (choice.surface == NoticeSurface::LayerShell) {
        layer->Attach();
        // The compositor keeps the strip out of the panels' reserved space by itself. When it
        // ends, the notices wait for the next one to answer.
        auto window = std::make_unique<AwaitedLayerNoticeWindow>(
            std::make_unique<UnshownNoticeWindow>(), std::move(layer));
        return {std::move(window), PrimaryScreenSize, [] {
                    const OsdSize size = PrimaryScreenSize();
                    return OsdRect{0, 0, size.width, size.height};
                }};
    }
    std::unique_ptr<OsdNoticeWindow> window;
    // Without the extension: the X window, or nothing at all.
    NoticeDesktop withoutExtension = desktop;
    withoutExtension.shellExtension = false;
    if (ChooseNoticeSurface(withoutExtension).surface == NoticeSurface::X11)
        window = std::make_unique<QtNoticeWindow>(ChooseNoticeSurface(withoutExtension).alphaVisual);
    else if (!desktop.wayland && Set("WAYLAND_DISPLAY"))
        window = std::make_unique<AwaitedLayerNoticeWindow>(std::make_unique<UnshownNoticeWindow>());
    else
        window = std::make_unique<UnshownNoticeWindow>();
    // On Wayland the extension may come (or go) while osd runs.
    if (desktop.wayland)
        window = std::make_unique<FollowingShellNoticeWindow>(QDBusConnection::sessionBus(),
                                                              std::move(window), desktop);
    return {std::move(window), PrimaryScreenSize, PrimaryScreenFreeArea};
}

}  // namespace

namespace {
constexpr const char* kUsage = R"(usage: osd

Shows the agent's short notices at the bottom right of the screen. The agent starts and
ends it; one runs per user.

  -h, --help   print this help and exit
  --version    print the version and exit
)";
}  // namespace

int main(int argc, char** argv) {
    orvel::IgnoreFileSizeLimitSignal();
    using namespace orvel;
    if (auto answered = AnswerCommonOptions(argc, argv, {"osd", kUsage})) return *answered;
    // Started by the agent, osd ends with it: left behind, it would keep the notice window's
    // name from the next agent's osd and draw for a desktop that may be gone.
    if (EndWithParent(ProgramFolder() / "Tessel") == ParentWatch::Gone) return 0;
    SingleInstance instance = TryAcquireSingleInstance(kOsdMutexName);
    if (instance.attempt == LockAttempt::HeldElsewhere) return 0;
    if (instance.attempt == LockAttempt::InTheWay) {
        std::fprintf(stderr, "osd: %s is in the way of the single-instance lock; ending\n",
                     PathInTheWay().c_str());
        return 1;
    }

    // Without any display (an agent started headless) the notices go nowhere, but the program
    // still answers, so the agent finds it and can close it.
    std::unique_ptr<LayerNoticeWindow> layer =
        Set("WAYLAND_DISPLAY") || Set("WAYLAND_SOCKET") ? LayerNoticeWindow::Connect() : nullptr;
    NoticeDesktop desktop;
    desktop.wayland = layer != nullptr;
    desktop.layerShell = layer && layer->usable();
    ChooseQtPlatform(desktop.layerShell);

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(
        IconFromFile(ProgramFolder() / "icons" / "orvel.png"));

    desktop.xServer = QGuiApplication::platformName() == QLatin1String("xcb");
    if (desktop.wayland && !desktop.layerShell)
        desktop.shellExtension = ShellNoticeWindow::Available(QDBusConnection::sessionBus());
    const NoticeChoice choice = ChooseNoticeSurface(desktop);
    DebugPrintf("osd: notices through %s\n", NoticeSurfaceName(choice.surface));
    if (choice.surface != NoticeSurface::LayerShell) layer.reset();
    if (choice.surface != NoticeSurface::ShellExtension && desktop.wayland && !desktop.layerShell)
        DebugPrintf("osd: notices through the shell extension once it is on the session bus\n");

    EndpointError error = EndpointError::None;
    auto queue = std::make_unique<MessageQueue>();
    if (!queue->Listen(kOsdWindowTitle, kOsdWindowClass, &error)) {
        DebugPrintf("osd: no endpoint: %s%s\n", EndpointErrorText(error),
                    error == EndpointError::InTheWay ? (": " + PathInTheWay().string()).c_str()
                                                     : "");
        return 0;
    }
    OsdProgram program(std::move(queue), ProgramFolder() / "osd.data",
                       MakeBackend(desktop, std::move(layer)));
    return app.exec();
}
