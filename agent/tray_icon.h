// SPDX-License-Identifier: MIT
#pragma once
// The agent's icon in the desktop's notification area, with its menu. Shown exactly while the
// keyboard is present. Clicks become signals; the agent decides what they do.
//
// Qt shows the icon through a StatusNotifierItem host where the desktop has one and through
// an XEmbed tray elsewhere; where neither exists the icon is simply not seen.

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

#include "settings/language_strings.h"

class QMenu;
class QWidget;

namespace orvel {

// The tip shown over the icon holds at most this many UTF-16 units.
inline constexpr int kTrayTipLimit = 127;

inline constexpr int kTrayOpenConfigString = 1000;
inline constexpr int kTrayExitString = 1001;
inline constexpr int kTrayTipString = 1002;

// The programs' own icon, from icons/ in the program folder.
QIcon LoadOrvelIcon();

class CTrayIcon : public QObject {
    Q_OBJECT
  public:
    CTrayIcon(const LanguageStrings& strings, const QIcon& icon, QObject* parent = nullptr);
    ~CTrayIcon() override;

    // The agent's main window. A click on the icon first brings to the front the window the
    // user last worked in among it and the windows it owns.
    void SetOwnerWindow(QWidget* owner) { owner_ = owner; }

    // Adds the icon when the device state is 1 (present) and removes it otherwise.
    void SetDeviceState(int deviceState);
    bool shown() const;

    QSystemTrayIcon& trayIcon() { return *tray_; }
    QMenu& menu() { return *menu_; }

  signals:
    // Left button on the icon.
    void leftClicked();
    // A menu command: IDM_OPEN_CONFIG (6001) or IDM_EXIT (6002).
    void command(int id);

  private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_;
    QWidget* owner_ = nullptr;
};

// The window among `owner` and the windows it owns that was active last: a modal window of
// the owner's when one is open, else the owner itself. Null without an owner.
QWidget* LastActivePopup(QWidget* owner);

// Restores `window` if it is minimised (when `restore`), then raises and activates it. A
// hidden window stays hidden.
void BringToFront(QWidget* window, bool restore);

// The tip text: cut to kTrayTipLimit units, never between the halves of a surrogate pair.
QString TrayTipText(const std::u16string& text);

}  // namespace orvel
