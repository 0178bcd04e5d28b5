// SPDX-License-Identifier: MIT
#include "agent/shell/shell_services.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <cstdlib>

#include "agent/shell/bus_tray_icon.h"
#include "agent/customizer.h"
#include "agent/tray_icon.h"
#include "platform/debug_output.h"
#include "platform/endpoint.h"
#include "platform/program_folder.h"
#include "platform/spawn.h"
#include "platform/window_messages.h"

namespace orvel {

bool EndpointPoster::Exists(const char* title) {
    return FindWindowByTitle(title).has_value();
}

bool EndpointPoster::Post(const char* title, uint32_t msg, uint64_t wParam, int64_t lParam) {
    return PostMessageTo(title, msg, wParam, lParam);
}

void QtTimers::StartTimer(int id, int periodMs) {
    QTimer*& t = timers_[id];
    if (!t) {
        t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [this, id] { emit fired(id); });
    }
    t->start(periodMs);
}

void QtTimers::KillTimer(int id) {
    auto it = timers_.find(id);
    if (it != timers_.end()) it->second->stop();
}

AgentTray::AgentTray(bool withWindows, const LanguageStrings& strings)
    : withWindows_(withWindows), strings_(strings) {}

AgentTray::~AgentTray() = default;

namespace {

// The toolkit holds no display connection of its own: its tray icon could not be shown.
bool WithoutDisplayConnection() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

bool HaveSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address && QDBusConnection::sessionBus().isConnected();
}

}  // namespace

void AgentTray::AddTrayIcon() {
    if (!withWindows_) {
        DebugOutput("Tessel: no display, no tray icon\n");
        return;
    }
    if (!icon_ && !busIcon_) {
        if (WithoutDisplayConnection() && HaveSessionBus()) {
            busIcon_ = std::make_unique<BusTrayIcon>(strings_, LoadOrvelIcon(),
                                                     QDBusConnection::sessionBus());
            connect(busIcon_.get(), &BusTrayIcon::leftClicked, this, &AgentTray::openConfig);
            connect(busIcon_.get(), &BusTrayIcon::command, this, &AgentTray::Command);
        } else {
            icon_ = std::make_unique<CTrayIcon>(strings_, LoadOrvelIcon());
            icon_->SetOwnerWindow(owner_);
            connect(icon_.get(), &CTrayIcon::leftClicked, this, &AgentTray::openConfig);
            connect(icon_.get(), &CTrayIcon::command, this, &AgentTray::Command);
        }
    }
    if (busIcon_) busIcon_->SetDeviceState(1);
    if (icon_) icon_->SetDeviceState(1);
}

void AgentTray::Command(int id) {
    if (id == int(IDM_OPEN_CONFIG)) emit openConfig();
    if (id == int(IDM_EXIT)) emit exitAgent();
}

void AgentTray::SetOwnerWindow(QWidget* owner) {
    owner_ = owner;
    if (icon_) icon_->SetOwnerWindow(owner);
}

void AgentTray::DeleteTrayIcon() {
    if (icon_) icon_->SetDeviceState(0);
    if (busIcon_) busIcon_->SetDeviceState(0);
}

void AgentCustomizer::OnCustomizer() {
    CustomizerServices services;
    services.windowExists = [](std::string_view title) {
        return FindWindowByTitle(title).has_value();
    };
    services.post = [](std::string_view title, uint32_t msg, uint64_t w, int64_t l) {
        return PostMessageTo(title, msg, w, l);
    };
    services.spawn = [](const std::filesystem::path& program) { return SpawnProgram(program); };
    orvel::OnCustomizer(services, ProgramFolder());
}

}  // namespace orvel
