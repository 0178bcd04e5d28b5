// SPDX-License-Identifier: MIT
#include "tools/orvel/bus_agent_link.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <cstdlib>

#include "platform/endpoint.h"
#include "platform/window_messages.h"

namespace orvel::tool {
namespace {

constexpr const char* kService = "org.orvel.Agent1";
constexpr const char* kPath = "/org/orvel/Agent1";
constexpr const char* kInterface = "org.orvel.Agent1";
constexpr const char* kNoKeyboardError = "org.orvel.Agent1.Error.NoKeyboard";
// The agent answers from its window thread, which never waits long on anything.
constexpr int kCallTimeoutMs = 5000;

int g_argc = 1;
char g_name[] = "orvel";
char* g_argv[] = {g_name, nullptr};

QVariant ToVariant(const AgentArgument& a) {
    if (const int* n = std::get_if<int>(&a)) return QVariant(*n);
    return QVariant(QString::fromStdString(std::get<std::string>(a)));
}

}  // namespace

BusAgentLink::BusAgentLink() = default;
BusAgentLink::~BusAgentLink() = default;

bool BusAgentLink::AgentWindowExists() {
    return FindWindowByTitle(kAgentWindowTitle).has_value();
}

AgentAnswer BusAgentLink::Call(std::string_view method, const std::vector<AgentArgument>& args) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return {AgentAnswer::Outcome::kNoAgent, "no session bus"};
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(g_argc, g_argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return {AgentAnswer::Outcome::kNoAgent, "no session bus"};

    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, kInterface, QString::fromUtf8(method.data(), qsizetype(method.size())));
    QVariantList arguments;
    for (const AgentArgument& a : args) arguments << ToVariant(a);
    call.setArguments(arguments);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);

    if (reply.type() == QDBusMessage::ReplyMessage) {
        const QVariantList values = reply.arguments();
        if (values.isEmpty()) return {AgentAnswer::Outcome::kReply, {}};
        return {AgentAnswer::Outcome::kReply, values.first().toString().toStdString()};
    }
    const QString name = reply.errorName();
    const std::string text = reply.errorMessage().toStdString();
    if (name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        name == "org.freedesktop.DBus.Error.NameHasNoOwner") {
        return {AgentAnswer::Outcome::kNoAgent, text};
    }
    if (name == "org.freedesktop.DBus.Error.InvalidArgs") return {AgentAnswer::Outcome::kRefused, text};
    if (name == kNoKeyboardError) return {AgentAnswer::Outcome::kNoKeyboard, text};
    return {AgentAnswer::Outcome::kFailed, name.toStdString() + ": " + text};
}

}  // namespace orvel::tool
