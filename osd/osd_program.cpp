#include "osd/osd_program.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include "platform/endpoint.h"
#include "platform/ini_file.h"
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

OsdProgram::OsdProgram(std::unique_ptr<Endpoint> endpoint, std::filesystem::path settingsFile,
                       NoticeBackend backend)
    : endpoint_(std::move(endpoint)),
      settingsFile_(std::move(settingsFile)),
      backend_(std::move(backend)),
      timers_([this](int id) { core_.OnTimer(id); }),
      core_({*backend_.window, timers_, backend_.screenSize, backend_.freeArea,
             [this] { return IniFile::Load(settingsFile_); },
             [this] {
                 // Like a posted WM_CLOSE: handled after the message being handled now.
                 QMetaObject::invokeMethod(
                     this, [this] { Close(); }, Qt::QueuedConnection);
             }}) {
    core_.Start();
    notifier_ = std::make_unique<QSocketNotifier>(endpoint_->fd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &OsdProgram::OnReadable);
}

OsdProgram::~OsdProgram() = default;

void OsdProgram::OnReadable() {
    while (auto message = endpoint_->ReceiveOne()) Dispatch(*message);
}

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
    notifier_->setEnabled(false);
    QCoreApplication::quit();
}

}  // namespace orvel
