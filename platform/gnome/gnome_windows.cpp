// SPDX-License-Identifier: MIT
#include "platform/gnome/gnome_windows.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "platform/gnome/gnome_source.h"
#include "platform/qt/window_list_json.h"

namespace orvel::gnome {

std::vector<ForegroundWindow> ListWindows(QDBusConnection bus, std::chrono::milliseconds limit) {
    if (!bus.isConnected()) return {};
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon || !daemon->isServiceRegistered(kShellService).value()) return {};
    QDBusMessage call =
        QDBusMessage::createMethodCall(kShellService, kShellPath, kShellInterface, "ListWindows");
    const QDBusMessage reply = bus.call(call, QDBus::Block, int(limit.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return {};
    return ParseWindowListJson(reply.arguments().first().toString());
}

}  // namespace orvel::gnome
