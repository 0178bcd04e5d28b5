// SPDX-License-Identifier: MIT
#pragma once
// The focused window on GNOME Shell, which tells ordinary clients nothing about other
// windows: Orvel's shell extension exports it on the session bus, with a signal on change.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

#include "platform/foreground_source.h"

class QDBusServiceWatcher;

namespace orvel {

inline constexpr const char* kShellService = "org.orvel.Shell";
inline constexpr const char* kShellPath = "/org/orvel/Shell";
inline constexpr const char* kShellInterface = "org.orvel.Shell";

// What a user of GNOME Shell without the extension is told (once) on the debug output.
inline constexpr const char* kShellExtensionHint =
    "Tessel: GNOME Shell without the Orvel extension: profiles cannot follow the program in "
    "front. Enable it with \"gnome-extensions enable orvel@orvel.org\" (on Wayland, log out and "
    "in again first so that the shell finds it)\n";

class GnomeForegroundSource final : public QObject, public ForegroundSource {
    Q_OBJECT
  public:
    explicit GnomeForegroundSource(QDBusConnection bus);
    ~GnomeForegroundSource() override;

    std::optional<ForegroundWindow> Current() override { return last_; }
    bool Alive() const override { return present_; }

  private slots:
    void OnFocusChanged(uint pid, const QString& appId, const QString& title);

  private:
    void Appeared();
    void Take(ForegroundWindow window);

    QDBusConnection bus_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool present_ = false;
    std::optional<ForegroundWindow> last_;
};

}  // namespace orvel
