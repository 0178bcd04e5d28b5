#pragma once
// Small services of the agent's shell: posting to other programs' windows, the timers on the
// Qt loop, and stand-ins for the tray and config's opening until they are wired.

#include <QObject>
#include <QTimer>
#include <map>

#include "agent/agent_services.h"

namespace orvel {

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

// Says on the debug output what it would do.
class DebugTray final : public TrayControl {
public:
    void AddTrayIcon() override;
    void DeleteTrayIcon() override;
};

class DebugCustomizer final : public Customizer {
public:
    void OnCustomizer() override;
};

class DebugForegroundWatch final : public ForegroundWatch {
public:
    void Tick() override {}
};

}  // namespace orvel
