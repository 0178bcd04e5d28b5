// SPDX-License-Identifier: MIT
#pragma once
// The shell's side of the core's services: posting to other programs' windows, timers on the
// Qt loop, the tray icon, and opening config.

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>

#include "agent/agent_services.h"
#include "settings/language_strings.h"

class QWidget;

namespace orvel {

class BusTrayIcon;
class CTrayIcon;

class EndpointPoster final : public WindowPoster {
  public:
    bool Exists(const char* title) override;
    bool Post(const char* title, uint32_t msg, uint64_t wParam, int64_t lParam) override;
};

class QtTimers final : public QObject, public TimerService {
    Q_OBJECT
  public:
    explicit QtTimers(QObject* parent = nullptr) : QObject(parent) {}
    void StartTimer(int id, int periodMs) override;
    void KillTimer(int id) override;

  signals:
    void fired(int id);

  private:
    std::map<int, QTimer*> timers_;
};

// The tray icon where there is a display; without one, only a line on the debug output. With
// no display connection of the toolkit's (a Wayland session), the icon is the agent's own
// item on the session bus.
class AgentTray final : public QObject, public TrayControl {
    Q_OBJECT
  public:
    AgentTray(bool withWindows, const LanguageStrings& strings);
    ~AgentTray() override;
    void AddTrayIcon() override;
    void DeleteTrayIcon() override;
    // The main window whose last active popup a click on the icon brings to the front.
    void SetOwnerWindow(QWidget* owner);

  signals:
    void openConfig();
    void exitAgent();

  private:
    bool withWindows_;
    const LanguageStrings& strings_;
    QWidget* owner_ = nullptr;
    void Command(int id);

    std::unique_ptr<CTrayIcon> icon_;  // made on first use, after the texts are loaded
    std::unique_ptr<BusTrayIcon> busIcon_;  // instead of icon_, without a display connection
};

class AgentCustomizer final : public Customizer {
  public:
    void OnCustomizer() override;
};

}  // namespace orvel
