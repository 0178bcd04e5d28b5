// SPDX-License-Identifier: MIT
#include "agent/shell/control_bus.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {
namespace {

QJsonValue FrontJson(const std::optional<FrontProgram>& front) {
    if (!front) return QJsonValue::Null;
    return QJsonObject{
        {"program", QString::fromStdString(front->program)},
        {"pid", qint64(front->pid)},
        {"source", QString::fromStdString(front->source)},
        {"profile", front->profile ? QJsonValue(*front->profile + 1) : QJsonValue::Null},
    };
}

QString Text(const std::u16string& text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

std::u16string Text(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
}

// Profile numbers from outside, as indexes; any number that is no profile gives one that
// the control refuses, without arithmetic that could overflow.
int IndexOf(int number) {
    return number >= 1 && number <= kProfileCount ? number - 1 : -1;
}

}  // namespace

ControlBus::ControlBus(AgentControl& control, QDBusConnection bus)
    : control_(control), bus_(std::move(bus)) {
    registered_ = bus_.registerObject(kControlPath, this,
                                      QDBusConnection::ExportScriptableSlots |
                                          QDBusConnection::ExportScriptableSignals) &&
                  bus_.registerService(kControlService);
}

ControlBus::~ControlBus() {
    bus_.unregisterService(kControlService);
    bus_.unregisterObject(kControlPath);
}

bool ControlBus::CallerAllowed() {
    if (!calledFromDBus()) return true;
    // A session bus normally admits only its user; one opened to others must not let them
    // steer this user's keyboard.
    const QDBusReply<uint> uid = connection().interface()->serviceUid(message().service());
    if (uid.isValid() && uid.value() == uint(getuid())) return true;
    sendErrorReply(QDBusError::AccessDenied, "only the session's own user may control the agent");
    return false;
}

int ControlBus::Answer(const ControlReply& reply) {
    switch (reply.fault) {
        case ControlFault::kNone:
            break;
        case ControlFault::kBadInput:
            sendErrorReply(QDBusError::InvalidArgs, QString::fromStdString(reply.message));
            break;
        case ControlFault::kNoKeyboard:
            sendErrorReply(kControlNoKeyboardError, QString::fromStdString(reply.message));
            break;
    }
    return reply.profile + 1;
}

void ControlBus::AnnounceProfile(int index) {
    emit ProfileChanged(index + 1);
}

QString ControlBus::Status() {
    if (!CallerAllowed()) return {};
    const AgentStatus status = control_.Status();
    QJsonArray profiles;
    for (int p = 0; p < kProfileCount; ++p) {
        profiles.append(QJsonObject{{"number", p + 1},
                                    {"name", Text(status.profiles[p].name)},
                                    {"link", Text(status.profiles[p].link)}});
    }
    const QJsonObject json{{"keyboard_connected", status.keyboardConnected},
                           {"current_profile", status.currentProfile + 1},
                           {"profiles", profiles},
                           {"front", FrontJson(status.front)}};
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

int ControlBus::SelectProfile(int number) {
    if (!CallerAllowed()) return 0;
    return Answer(control_.Use(ProfileStep::kNumber, IndexOf(number)));
}

int ControlBus::NextProfile() {
    if (!CallerAllowed()) return 0;
    return Answer(control_.Use(ProfileStep::kNext));
}

int ControlBus::PreviousProfile() {
    if (!CallerAllowed()) return 0;
    return Answer(control_.Use(ProfileStep::kPrevious));
}

void ControlBus::SetName(int number, const QString& name) {
    if (!CallerAllowed()) return;
    Answer(control_.SetName(IndexOf(number), Text(name)));
}

void ControlBus::SetLink(int number, const QString& link) {
    if (!CallerAllowed()) return;
    Answer(control_.SetLink(IndexOf(number), Text(link)));
}

}  // namespace orvel
