// SPDX-License-Identifier: MIT
// The configuration application: one instance per session, its window found by the title
// "Orvel", the language module and the skins from its own folder.
#include <malloc.h>

#include <QApplication>
#include <cstdio>

#include "config/app/agent_link.h"
#include "config/app/child_windows_impl.h"
#include "config/app/damaged_settings_notice.h"
#include "config/app/config_dlg.h"
#include "config/app/shared_block_link.h"
#include "platform/common_options.h"
#include "platform/endpoint.h"
#include "platform/keyboard/qt/in_app_capture.h"
#include "platform/named_mutex.h"
#include "platform/runtime_dir.h"
#include "platform/qt/message_queue.h"
#include "platform/window_messages.h"
#include "skin/language_module.h"
#include "skin/qt/first_frame.h"
#include "skin/qt/font_preload.h"
#include "skin/qt/menu_frame.h"
#include "skin/qt/skin_image_preload.h"
#include "platform/file_size_signal.h"
#include "skin/qt/theme.h"
#include "skin/qt/qt_translation.h"

namespace {
constexpr const char* kUsage = R"(usage: config

The Orvel configuration window: the keys, macros and profiles of the keyboard. The agent
starts it (orvel-config, or "1" to Tessel); run alone it still edits the settings file and
sends nothing to the keyboard until an agent runs. A second start raises the first window.

  -h, --help   print this help and exit
  --version    print the version and exit
)";
}  // namespace

int main(int argc, char** argv) {
    orvel::IgnoreFileSizeLimitSignal();
    using namespace orvel;
    if (auto answered = AnswerCommonOptions(argc, argv, {"config", kUsage})) return *answered;
    SingleInstance instance = TryAcquireSingleInstance(kConfigMutexName);
    if (instance.attempt == LockAttempt::HeldElsewhere) {
        // Someone who starts it again wants to see it: bring the first one forward.
        PostMessageTo(kConfigWindowTitle, WM_RAISE_WINDOW, 0, 0);
        return 0;
    }
    if (instance.attempt == LockAttempt::InTheWay) {
        std::fprintf(stderr, "config: %s is in the way of the single-instance lock; ending\n",
                     PathInTheWay().c_str());
        return 1;
    }

    // A fixed threshold: buffers of a megabyte and more (decoded pictures, a library's text)
    // go back to the system when freed, instead of raising the threshold and staying.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // The pictures of the window and of its keyboard page, decoded while the toolkit comes up.
    PreloadSkinWindows(ProgramSkinFolder(), {kSkinConfig, kSkinMain});
    PreloadFontConfiguration();
    // Read once the window is on the screen: nothing on its first frame needs it.
    MacroStore macros;
    macros.DeferLoad();

    QApplication app(argc, argv);
    // WM_CLASS and the Wayland app id name the desktop entry, so docks show its icon and name.
    app.setApplicationName(QStringLiteral("orvel-config"));
    app.setDesktopFileName(QStringLiteral("orvel-config"));
    InstallQtTranslation(app);
    InstallMenuFrame(app);
    ApplyTheme(app, LoadProgramTheme(), StyleSheetTiming::kAfterFirstFrame);
    UseDesktopKeyCapture();
    LanguageModule strings = LoadProgramLanguageModule();
    ProgramSharedBlock shared;
    EndpointAgent agent;
    ProgramSettingsFile file(strings);
    AppChildWindows children(strings, ProgramSkinFolder(), &macros);
    CConfigDlg window({shared, agent, file, macros, strings, children}, ProgramSkinFolder());

    MessageQueue queue;
    queue.Listen(kConfigWindowTitle);  // without it nobody finds the window; it still works
    QObject::connect(&queue, &MessageQueue::messageReceived, &window, &CConfigDlg::OnMessage);

    window.Start();
    ReleaseStyleSheetAfterFirstFrameOf(&window);
    RunAfterFirstFrame(&window, [&macros, &window, &strings] {
        macros.BeginDueLoad();
        ShowDamagedSettingsNotice(&window, strings);
    });
    window.show();
    return app.exec();
}
