// SPDX-License-Identifier: MIT
#pragma once
// The agent's icon as a StatusNotifierItem of its own, with its menu exported as a dbusmenu,
// over the session bus alone. On a Wayland session the agent holds no display connection (a
// Wayland client of this toolkit ends with its compositor, an X client with Xwayland), and the
// toolkit shows an icon over D-Bus only through a display's platform theme: this one needs none.
// Same texts, commands and signals as CTrayIcon.

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QString>
#include <memory>

#include "settings/language_strings.h"

class QDBusServiceWatcher;

namespace orvel {

class BusTrayIcon : public QObject {
    Q_OBJECT
  public:
    BusTrayIcon(const LanguageStrings& strings, const QIcon& icon, QDBusConnection bus,
                QObject* parent = nullptr);
    ~BusTrayIcon() override;

    // Puts the item on the bus when the device state is 1 (present), takes it off otherwise.
    void SetDeviceState(int deviceState);
    bool shown() const { return shown_; }
    // The item's bus name while it is shown.
    QString serviceName() const { return service_; }

  signals:
    // The host's left click (Activate).
    void leftClicked();
    // A menu command: IDM_OPEN_CONFIG (6001) or IDM_EXIT (6002).
    void command(int id);

  private:
    void Show();
    void Hide();
    void RegisterWithWatcher();

    QDBusConnection bus_;
    QString service_;
    std::unique_ptr<QObject> item_;
    std::unique_ptr<QObject> menu_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    bool shown_ = false;
};

}  // namespace orvel
