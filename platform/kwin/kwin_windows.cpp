// SPDX-License-Identifier: MIT
#include "platform/kwin/kwin_windows.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <fstream>
#include <optional>

#include "platform/kwin/kwin_source.h"
#include "platform/qt/window_list_json.h"

namespace orvel::kwin {
namespace {

constexpr const char* kListPath = "/org/orvel/WindowList";
constexpr const char* kListInterface = "org.orvel.WindowList";

// Takes the script's one call, from KWin only.
class ListReceiver final : public QDBusVirtualObject {
  public:
    explicit ListReceiver(QString kwin) : kwin_(std::move(kwin)) {}
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != kListInterface || message.member() != "Windows") return false;
        if (message.service() != kwin_ || message.arguments().size() != 1) {
            connection.send(message.createErrorReply(QDBusError::AccessDenied, "not KWin"));
            return true;
        }
        connection.send(message.createReply());
        json = message.arguments().first().toString();
        if (loop) loop->quit();
        return true;
    }
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.orvel.WindowList\"><method name=\"Windows\">"
            "<arg name=\"windows\" type=\"s\" direction=\"in\"/></method></interface>");
    }

    std::optional<QString> json;
    QEventLoop* loop = nullptr;

  private:
    QString kwin_;
};

bool CallScripting(QDBusConnection& bus, const QString& method, const QVariantList& args,
                   int timeoutMs, QDBusMessage* reply = nullptr) {
    QDBusMessage call = QDBusMessage::createMethodCall(kKWinService, "/Scripting",
                                                       "org.kde.kwin.Scripting", method);
    call.setArguments(args);
    const QDBusMessage answer = bus.call(call, QDBus::Block, std::max(1, timeoutMs));
    if (reply) *reply = answer;
    return answer.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

// Plasma 6 lists windowList(), Plasma 5 clientList(); Plasma 5 hands the class over as bytes.
QString WindowListScript(const QString& service) {
    QString quoted = service;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral(R"js(
function text(value) {
    if (value === undefined || value === null) return "";
    if (typeof value === "string") return value;
    if (value instanceof ArrayBuffer) {
        var bytes = new Uint8Array(value), out = "";
        for (var i = 0; i < bytes.length; ++i) out += String.fromCharCode(bytes[i]);
        return out;
    }
    return String(value);
}
var all = workspace.windowList ? workspace.windowList() : workspace.clientList();
var windows = [];
for (var i = 0; i < all.length; ++i) {
    var w = all[i];
    if (w.normalWindow === false || w.skipTaskbar) continue;
    windows.push({pid: w.pid || 0, app_id: text(w.resourceClass), title: text(w.caption)});
}
callDBus("%1", "/org/orvel/WindowList", "org.orvel.WindowList", "Windows", JSON.stringify(windows));
)js")
        .arg(quoted);
}

std::vector<ForegroundWindow> ListWindows(QDBusConnection bus,
                                          const std::filesystem::path& scriptFile,
                                          std::chrono::milliseconds limit) {
    if (!bus.isConnected()) return {};
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon) return {};
    const QDBusReply<QString> kwin = daemon->serviceOwner(kKWinService);
    if (!kwin.isValid() || kwin.value().isEmpty()) return {};
    {
        std::ofstream out(scriptFile, std::ios::binary | std::ios::trunc);
        out << WindowListScript(bus.baseService()).toStdString();
        if (!out) return {};
    }
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return int(limit.count() - clock.elapsed()); };
    // A name of this process's own: the agent's script and another chooser's stay apart.
    const QString name = QStringLiteral("orvel-window-list-%1").arg(::getpid());
    ListReceiver receiver(kwin.value());
    bus.registerVirtualObject(kListPath, &receiver, QDBusConnection::SingleNode);
    QDBusMessage loaded;
    CallScripting(bus, "unloadScript", {name}, left());
    if (CallScripting(bus, "loadScript", {QString::fromStdString(scriptFile.string()), name},
                      left(), &loaded) &&
        loaded.arguments().value(0).toInt() >= 0 && CallScripting(bus, "start", {}, left()) &&
        !receiver.json && left() > 0) {
        QEventLoop loop;
        receiver.loop = &loop;
        QTimer::singleShot(left(), &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        receiver.loop = nullptr;
    }
    bus.unregisterObject(kListPath);
    // Not waited for: the list is in, or the time is up.
    QDBusMessage unload = QDBusMessage::createMethodCall(kKWinService, "/Scripting",
                                                         "org.kde.kwin.Scripting", "unloadScript");
    unload.setArguments({name});
    bus.asyncCall(unload);
    std::error_code ec;
    std::filesystem::remove(scriptFile, ec);
    return receiver.json ? ParseWindowListJson(*receiver.json) : std::vector<ForegroundWindow>{};
}

}  // namespace orvel::kwin
