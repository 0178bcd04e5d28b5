// The configuration application: one instance per session, its window found by the title
// "Orvel", the language module and the skins from its own folder.
#include <QApplication>

#include "config/app/agent_link.h"
#include "config/app/child_windows_impl.h"
#include "config/app/config_dlg.h"
#include "config/app/shared_block_link.h"
#include "platform/endpoint.h"
#include "platform/keyboard/qt/in_app_capture.h"
#include "platform/named_mutex.h"
#include "platform/qt/message_queue.h"
#include "platform/window_messages.h"
#include "skin/language_module.h"
#include "skin/qt/menu_frame.h"
#include "platform/file_size_signal.h"
#include "skin/qt/theme.h"

int main(int argc, char** argv) {
    orvel::IgnoreFileSizeLimitSignal();
    using namespace orvel;
    SingleInstance instance = TryAcquireSingleInstance(kConfigMutexName);
    if (instance.attempt == LockAttempt::HeldElsewhere) {
        // Someone who starts it again wants to see it: bring the first one forward.
        PostMessageTo(kConfigWindowTitle, WM_RAISE_WINDOW, 0, 0);
        return 0;
    }

    QApplication app(argc, argv);
    InstallMenuFrame(app);
    ApplyTheme(app, LoadProgramTheme());
    UseDesktopKeyCapture();
    LanguageModule strings = LoadProgramLanguageModule();
    ProgramSharedBlock shared;
    EndpointAgent agent;
    ProgramSettingsFile file(strings);
    MacroStore macros;
    AppChildWindows children(strings, ProgramSkinFolder(), &macros);
    CConfigDlg window({shared, agent, file, macros, strings, children}, ProgramSkinFolder());

    MessageQueue queue;
    queue.Listen(kConfigWindowTitle);  // without it nobody finds the window; it still works
    QObject::connect(&queue, &MessageQueue::messageReceived, &window, &CConfigDlg::OnMessage);

    window.Start();
    window.show();
    return app.exec();
}
