// SPDX-License-Identifier: MIT
#include "agent/shell/tessel_shell.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdio>

#include "platform/debug_output.h"
#include "platform/program_folder.h"
#include "platform/window_messages.h"
#include "skin/language_choice.h"

namespace orvel {
namespace {

constexpr int kCornerOffset = 185;

// Called by the library from its own thread: queue the message for the window thread.
void PostFromLibrary(void* ctx, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    PostToQueue(static_cast<MessageQueue*>(ctx), msg, quint64(wParam), qint64(lParam));
}

}  // namespace

TesselShell::TesselShell(bool withWindows)
    : withWindows_(withWindows), tray_(withWindows, language_) {
    postTarget_.post = &PostFromLibrary;
    postTarget_.ctx = &queue_;
    core_ =
        std::make_unique<TesselCore>(TesselServices{*this, store_, poster_, clock_, timers_, tray_,
                                                    customizer_, foreground_, launcher_, *this});
    connect(&queue_, &MessageQueue::messageReceived, this, &TesselShell::OnMessage);
    connect(&timers_, &QtTimers::fired, this, [this](int id) { core_->OnTimer(id); });
    connect(&foreground_, &ForegroundSources::changed, this,
            [this] { core_->OnForegroundChanged(); });
    connect(&tray_, &AgentTray::openConfig, this, [this] { customizer_.OnCustomizer(); });
    connect(&tray_, &AgentTray::exitAgent, this, &TesselShell::Close);
    connect(&launcher_, &ProcessLauncher::ended, this,
            [this](const std::filesystem::path& program, ProgramEnd end) {
                if (started_ && !closed_) core_->OnProgramEnded(program, end);
            });
}

TesselShell::~TesselShell() {
    Close();
}

bool TesselShell::Start(bool openConfigAtStart) {
    if (withWindows_) {
        // The hidden main window: a 100 x 100 tool window that paints nothing of its own.
        window_ = std::make_unique<QWidget>(
            nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window_->setWindowTitle(QString::fromLatin1(kAgentWindowTitle));
        window_->setGeometry(100, 100, 100, 100);
        tray_.SetOwnerWindow(window_.get());
    }
    started_ = core_->Start(openConfigAtStart);
    return started_;
}

void TesselShell::Close() {
    if (closed_) return;
    closed_ = true;
    tray_.SetOwnerWindow(nullptr);
    if (started_ && !core_->Shutdown()) {
        // The worker is stuck inside the library: end the process now rather than unload
        // what it is running.
        std::fflush(nullptr);
        _exit(0);
    }
    QCoreApplication::quit();
}

void TesselShell::SetWindowTitle() {
    EndpointError error = EndpointError::None;
    if (!queue_.Listen(kAgentWindowTitle, {}, &error)) {
        DebugPrintf("Tessel: no endpoint %s: %s\n", kAgentWindowTitle, EndpointErrorText(error));
    }
}

std::filesystem::path TesselShell::AgentFolder() {
    return ProgramFolder();
}

void TesselShell::LoadLanguageModule(const std::filesystem::path& path) {
    language_ = LoadLanguageModuleFor(path.parent_path());
}

DeviceFunctions TesselShell::LoadDeviceLibrary(const std::filesystem::path& path) {
    return library_.Load(path);
}

void TesselShell::ShowInCorner() {
    if (!window_) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect area = screen->geometry();
        window_->move(area.right() + 1 - kCornerOffset, area.bottom() + 1 - kCornerOffset);
    }
    window_->show();
}

void TesselShell::Hide() {
    if (window_) window_->hide();
}

void TesselShell::OnMessage(quint32 msg, quint64 wParam, qint64 lParam) {
    switch (msg) {
        case WM_CLOSE:
            Close();
            break;
        case WM_APPLY_SETTINGS:
            core_->OnApplyAllSetting(wParam);
            break;
        case WM_RELOAD_SHARED_A:
        case WM_RELOAD_SHARED_B:
            core_->OnReloadShared();
            break;
        case WM_COMMAND:
            if (wParam == IDM_OPEN_CONFIG) customizer_.OnCustomizer();
            if (wParam == IDM_EXIT) Close();
            break;
        case WM_DEVICE_EVENT:
            core_->OnDeviceEventMessage(wParam, lParam);
            break;
        case WM_DEVICE_PRESENCE:
            core_->OnDevicePresenceMessage(wParam);
            break;
        case WM_QUERY_KEYBOARD_STATE:
            core_->OnKeyboardStateQuery();
            break;
        default:
            break;
    }
}

}  // namespace orvel
