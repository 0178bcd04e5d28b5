// SPDX-License-Identifier: MIT
#pragma once
// The focused window on KDE Plasma's KWin, which gives its scripts what ordinary clients are
// not told: a small script of ours, loaded over KWin's scripting interface, calls the agent
// back on every activation with the window's pid, caption and class. The script is loaded
// again whenever KWin's bus name gets a new owner (KWin restarted or replaced).

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foreground_source.h"

class QDBusServiceWatcher;

namespace orvel {

inline constexpr const char* kKWinService = "org.kde.KWin";
inline constexpr const char* kAgentService = "org.orvel.Agent";
inline constexpr const char* kAgentPath = "/org/orvel/Agent";
inline constexpr const char* kAgentInterface = "org.orvel.Agent";
inline constexpr const char* kKWinScriptName = "orvel-foreground";

// The script's text (works with the names of Plasma 5 and of Plasma 6).
const char* KWinScriptText();

class KWinForegroundSource final : public QDBusVirtualObject, public ForegroundSource {
    Q_OBJECT
  public:
    // `scriptFile`: where the script is written for KWin to read.
    KWinForegroundSource(QDBusConnection bus, std::filesystem::path scriptFile);
    ~KWinForegroundSource() override;

    std::optional<ForegroundWindow> Current() override;
    bool Alive() const override { return !owner_.isEmpty(); }

    // QDBusVirtualObject: the agent's callback object.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

    // True once the script is running in the current KWin.
    bool scriptLoaded() const { return scriptLoaded_; }

  private:
    void OwnerChanged(const QString& owner);
    // Loads the script into the KWin that owns `owner`, the calls one after the other without
    // waiting on the agent's thread; a step that fails tries the whole again a little later.
    void TryLoad(const QString& owner, int attemptsLeft);
    void RetryLoad(const QString& owner, int attemptsLeft);
    // Calls KWin's scripting object; `then` runs with the reply, or with nothing on a failure.
    void CallKWin(const QString& method, const QVariantList& args,
                  std::function<void(std::optional<QDBusMessage>)> then);

    QDBusConnection bus_;
    std::filesystem::path scriptFile_;
    QDBusServiceWatcher* watcher_ = nullptr;
    QString owner_;  // KWin's unique name; calls from anyone else are ignored
    std::optional<ForegroundWindow> last_;
    bool scriptLoaded_ = false;
};

}  // namespace orvel
