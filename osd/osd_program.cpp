// SPDX-License-Identifier: MIT
#include "osd/osd_program.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/debug_output.h"
#include "platform/endpoint.h"
#include "platform/ini_file.h"
#include "platform/qt/message_queue.h"
#include "platform/window_messages.h"

namespace orvel {

OsdSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return {screen->geometry().width(), screen->geometry().height()};
}

OsdRect PrimaryScreenFreeArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect free = screen->availableGeometry().translated(-screen->geometry().topLeft());
    return {free.x(), free.y(), free.width(), free.height()};
}

void QtOsdTimers::Start(int id, int periodMs) {
    auto& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        // A notice lasts two seconds, not whatever a coarse timer rounds that to.
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] { fire_(id); });
    }
    timer->start(periodMs);
}

void QtOsdTimers::Kill(int id) {
    if (auto it = timers_.find(id); it != timers_.end()) it->second->stop();
}

OsdProgram::OsdProgram(std::unique_ptr<MessageQueue> queue, std::filesystem::path settingsFile,
                       NoticeBackend backend)
    : queue_(std::move(queue)),
      settingsFile_(std::move(settingsFile)),
      backend_(std::move(backend)),
      timers_([this](int id) { core_.OnTimer(id); }),
      core_({*backend_.window, timers_, backend_.screenSize, backend_.freeArea,
             [this] {
                 IniFile settings = IniFile::Load(settingsFile_);
                 DebugPrintf("osd: settings read from %s\n", settingsFile_.c_str());
                 return settings;
             },
             [this] {
                 // Like a posted WM_CLOSE: handled after the message being handled now.
                 QMetaObject::invokeMethod(
                     this, [this] { Close(); }, Qt::QueuedConnection);
             }}) {
    core_.Start();
    // The endpoint is read on the queue's own thread, so a sender never finds it full while
    // this thread paints.
    connect(queue_.get(), &MessageQueue::messageReceived, this,
            [this](quint32 msg, quint64 wParam, qint64 lParam) {
                Dispatch(EndpointMessage{msg, wParam, lParam});
            });
}

OsdProgram::~OsdProgram() = default;

void OsdProgram::Dispatch(const EndpointMessage& message) {
    switch (message.msg) {
        case WM_OSD_COMMAND:
            core_.OnCommand(message.wParam, message.lParam);
            break;
        case WM_OSD_STYLE:
            core_.OnStyle(message.lParam);
            break;
        case WM_CLOSE:
            Close();
            break;
        default:
            break;
    }
}

void OsdProgram::Close() {
    // The window system repaints what the strip covered once it is gone.
    backend_.window->Destroy();
    disconnect(queue_.get(), nullptr, this, nullptr);  // nothing more is handled
    QCoreApplication::quit();
}

}  // namespace orvel
