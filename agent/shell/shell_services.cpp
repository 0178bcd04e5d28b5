#include "agent/shell/shell_services.h"

#include "platform/debug_output.h"
#include "platform/endpoint.h"

namespace orvel {

bool EndpointPoster::Exists(const char* title) { return FindWindowByTitle(title).has_value(); }

bool EndpointPoster::Post(const char* title, uint32_t msg, uint64_t wParam, int64_t lParam) {
    return PostMessageTo(title, msg, wParam, lParam);
}

void QtTimers::StartTimer(int id, int periodMs) {
    QTimer*& t = timers_[id];
    if (!t) {
        t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [this, id] { emit fired(id); });
    }
    t->start(periodMs);
}

void QtTimers::KillTimer(int id) {
    auto it = timers_.find(id);
    if (it != timers_.end()) it->second->stop();
}

void DebugTray::AddTrayIcon() { DebugOutput("Tessel: tray icon added\n"); }
void DebugTray::DeleteTrayIcon() { DebugOutput("Tessel: tray icon deleted\n"); }
void DebugCustomizer::OnCustomizer() { DebugOutput("Tessel: OnCustomizer\n"); }

}  // namespace orvel
