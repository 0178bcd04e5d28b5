// SPDX-License-Identifier: MIT
#include "platform/gnome/gnome_source.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <cstdlib>
#include <cstring>

#include "platform/debug_output.h"

namespace orvel {
namespace {

bool ShellWithoutExtension(QDBusConnectionInterface* daemon) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    if (desktop && std::strstr(desktop, "GNOME")) return true;
    return daemon && daemon->isServiceRegistered("org.gnome.Shell").value();
}

ForegroundWindow WindowOf(uint pid, const QString& appId, const QString& title) {
    return {pid <= 2147483647u ? pid_t(pid) : 0, appId.toStdString(), title.toStdString()};
}

}  // namespace

GnomeForegroundSource::GnomeForegroundSource(QDBusConnection bus) : bus_(std::move(bus)) {
    watcher_ = new QDBusServiceWatcher(kShellService, bus_, QDBusServiceWatcher::WatchForOwnerChange,
                                       this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                present_ = !owner.isEmpty();
                last_.reset();
                if (present_) Appeared();
                NotifyChanged();
            });
    // Only signals from the current owner of the name reach the slot.
    bus_.connect(kShellService, kShellPath, kShellInterface, "FocusChanged", this,
                 SLOT(OnFocusChanged(uint, QString, QString)));
    QDBusConnectionInterface* daemon = bus_.interface();
    present_ = daemon && daemon->isServiceRegistered(kShellService).value();
    if (present_) {
        Appeared();
    } else if (ShellWithoutExtension(daemon)) {
        DebugOutput(kShellExtensionHint);
    }
}

GnomeForegroundSource::~GnomeForegroundSource() = default;

void GnomeForegroundSource::Appeared() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kShellService, kShellPath, kShellInterface, "GetFocus");
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, 2000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint, QString, QString> reply = *w;
        w->deleteLater();
        // A signal that came first is newer than this answer.
        if (reply.isValid() && !last_)
            Take(WindowOf(reply.argumentAt<0>(), reply.argumentAt<1>(), reply.argumentAt<2>()));
    });
}

void GnomeForegroundSource::OnFocusChanged(uint pid, const QString& appId, const QString& title) {
    Take(WindowOf(pid, appId, title));
}

void GnomeForegroundSource::Take(ForegroundWindow window) {
    const bool changed = !last_ || last_->pid != window.pid || last_->appId != window.appId;
    last_ = std::move(window);
    if (changed) NotifyChanged();
}

}  // namespace orvel
