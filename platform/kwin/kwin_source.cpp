// SPDX-License-Identifier: MIT
#include "platform/kwin/kwin_source.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QTimer>
#include <fstream>

#include "platform/debug_output.h"

namespace orvel {
namespace {

constexpr int kCallTimeoutMs = 2000;
constexpr int kLoadAttempts = 40;
constexpr int kLoadRetryMs = 250;

std::optional<QDBusMessage> Call(QDBusConnection& bus, const QString& method,
                                 const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(kKWinService, "/Scripting",
                                                       "org.kde.kwin.Scripting", method);
    call.setArguments(args);
    QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        DebugPrintf("Tessel: KWin %s failed: %s\n", method.toUtf8().constData(),
                    reply.errorMessage().toUtf8().constData());
        return std::nullopt;
    }
    return reply;
}

// A number from the script: an int, or a double where the script engine made one.
pid_t PidArgument(const QVariant& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && number > 0 && number <= 2147483647.0 ? pid_t(number) : 0;
}

}  // namespace

KWinForegroundSource::KWinForegroundSource(QDBusConnection bus, std::filesystem::path scriptFile)
    : bus_(std::move(bus)), scriptFile_(std::move(scriptFile)) {
    bus_.registerVirtualObject(kAgentPath, this, QDBusConnection::SingleNode);
    bus_.registerService(kAgentService);
    watcher_ = new QDBusServiceWatcher(kKWinService, bus_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { OwnerChanged(owner); });
    if (QDBusConnectionInterface* daemon = bus_.interface()) {
        const QDBusReply<QString> owner = daemon->serviceOwner(kKWinService);
        if (owner.isValid()) OwnerChanged(owner.value());
    }
}

KWinForegroundSource::~KWinForegroundSource() {
    bus_.unregisterObject(kAgentPath);
    if (scriptLoaded_ && !owner_.isEmpty())
        Call(bus_, "unloadScript", {QString(kKWinScriptName)});
}

void KWinForegroundSource::OwnerChanged(const QString& owner) {
    owner_ = owner;
    last_.reset();
    scriptLoaded_ = false;
    if (!owner_.isEmpty()) TryLoad(owner_, kLoadAttempts);
    NotifyChanged();
}

// A starting KWin takes its bus name before its scripting object exists: try again a few
// times, for this owner only. Every step checks that KWin has not changed owner meanwhile.
void KWinForegroundSource::TryLoad(const QString& owner, int attemptsLeft) {
    if (owner != owner_ || scriptLoaded_) return;
    {
        std::ofstream out(scriptFile_, std::ios::binary | std::ios::trunc);
        out << KWinScriptText();
        if (!out) return RetryLoad(owner, attemptsLeft);
    }
    const QString script = QString::fromStdString(scriptFile_.string());
    // A script of the same name from an agent before us would report twice.
    CallKWin("unloadScript", {QString(kKWinScriptName)}, [=, this](std::optional<QDBusMessage>) {
        if (owner != owner_) return;
        CallKWin("loadScript", {script, QString(kKWinScriptName)},
                 [=, this](std::optional<QDBusMessage> id) {
                     if (owner != owner_) return;
                     if (!id || id->arguments().value(0).toInt() < 0)
                         return RetryLoad(owner, attemptsLeft);
                     CallKWin("start", {}, [=, this](std::optional<QDBusMessage> started) {
                         if (owner != owner_) return;
                         if (!started) return RetryLoad(owner, attemptsLeft);
                         scriptLoaded_ = true;
                         DebugOutput("Tessel: KWin script for the program in front loaded\n");
                     });
                 });
    });
}

void KWinForegroundSource::RetryLoad(const QString& owner, int attemptsLeft) {
    if (attemptsLeft <= 1) return;
    QTimer::singleShot(kLoadRetryMs, this,
                       [this, owner, attemptsLeft] { TryLoad(owner, attemptsLeft - 1); });
}

void KWinForegroundSource::CallKWin(const QString& method, const QVariantList& args,
                                    std::function<void(std::optional<QDBusMessage>)> then) {
    QDBusMessage call = QDBusMessage::createMethodCall(kKWinService, "/Scripting",
                                                       "org.kde.kwin.Scripting", method);
    call.setArguments(args);
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [method, then = std::move(then)](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                const QDBusMessage reply = done->reply();
                if (reply.type() != QDBusMessage::ReplyMessage) {
                    DebugPrintf("Tessel: KWin %s failed: %s\n", method.toUtf8().constData(),
                                reply.errorMessage().toUtf8().constData());
                    return then(std::nullopt);
                }
                then(reply);
            });
}

std::optional<ForegroundWindow> KWinForegroundSource::Current() {
    return last_;
}

bool KWinForegroundSource::handleMessage(const QDBusMessage& message,
                                         const QDBusConnection& connection) {
    if (message.interface() != kAgentInterface || message.member() != "ActiveWindowChanged")
        return false;
    const QVariantList args = message.arguments();
    if (message.service() != owner_ || owner_.isEmpty() || args.size() != 3) {
        // Not KWin: another program cannot steer the profile this way.
        connection.send(message.createErrorReply(QDBusError::AccessDenied, "not the window manager"));
        return true;
    }
    ForegroundWindow window{PidArgument(args[0]), args[2].toString().toStdString(),
                            args[1].toString().toStdString()};
    connection.send(message.createReply());
    const bool changed = !last_ || last_->pid != window.pid || last_->appId != window.appId;
    last_ = std::move(window);
    if (changed) NotifyChanged();
    return true;
}

QString KWinForegroundSource::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"org.orvel.Agent\">"
        "<method name=\"ActiveWindowChanged\">"
        "<arg name=\"pid\" type=\"i\" direction=\"in\"/>"
        "<arg name=\"caption\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"resource_class\" type=\"s\" direction=\"in\"/>"
        "</method></interface>");
}

}  // namespace orvel
