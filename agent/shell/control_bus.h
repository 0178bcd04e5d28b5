// SPDX-License-Identifier: MIT
#pragma once
// The agent on the session bus for scripts, shortcuts and launchers: org.orvel.Agent1 at
// /org/orvel/Agent1, beside (and apart from) the callback object the KWin script calls.
// Only callers of the session's own user are served. Profiles count from 1 here, as people
// and the keyboard's notices count them.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include "agent/agent_control.h"

namespace orvel {

inline constexpr const char* kControlService = "org.orvel.Agent1";
inline constexpr const char* kControlPath = "/org/orvel/Agent1";
inline constexpr const char* kControlInterface = "org.orvel.Agent1";
// Errors beside org.freedesktop.DBus.Error.InvalidArgs (bad input) and AccessDenied.
inline constexpr const char* kControlNoKeyboardError = "org.orvel.Agent1.Error.NoKeyboard";

class ControlBus final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.orvel.Agent1")

  public:
    ControlBus(AgentControl& control, QDBusConnection bus);
    ~ControlBus() override;
    // False when the object or the name could not be taken (another agent has it).
    bool registered() const { return registered_; }

    // Called by the core, on the window thread, when the current profile changed.
    void AnnounceProfile(int index);

  public slots:
    // The state as a JSON object: keyboard_connected, current_profile, profiles (number,
    // name, link), front (program, pid, source, profile) or null.
    Q_SCRIPTABLE QString Status();
    // Each returns the current profile afterwards.
    Q_SCRIPTABLE int SelectProfile(int number);
    Q_SCRIPTABLE int NextProfile();
    Q_SCRIPTABLE int PreviousProfile();
    Q_SCRIPTABLE void SetName(int number, const QString& name);
    // An empty link removes it.
    Q_SCRIPTABLE void SetLink(int number, const QString& link);

  signals:
    Q_SCRIPTABLE void ProfileChanged(int number);

  private:
    // False, with an error reply sent, when the caller is another user.
    bool CallerAllowed();
    // The reply's profile, or an error reply for a refusal.
    int Answer(const ControlReply& reply);

    AgentControl& control_;
    QDBusConnection bus_;
    bool registered_ = false;
};

}  // namespace orvel
