// SPDX-License-Identifier: MIT
#pragma once
// The watcher's view of the desktop: the focused window from whichever source knows it (on
// X11 the window manager's properties; in a Wayland session the compositor's own service
// first), and a signal when a source reports a change, so that the switch need not wait for
// the next tick.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <vector>

#include "agent/agent_services.h"
#include "agent/foreground_program.h"
#include "agent/x11_source_policy.h"
#include "agent/foreground_watch.h"
#include "platform/foreground_source.h"

namespace orvel {

class ForegroundSources final : public QObject, public ForegroundWatch {
    Q_OBJECT
  public:
    explicit ForegroundSources(QObject* parent = nullptr);
    ~ForegroundSources() override;

    // ForegroundWatch: one look, from the timer or after a change.
    std::optional<int> SwitchTarget(const SettingsRecord& working) override;
    std::optional<FrontProgram> Front(const SettingsRecord& working) override;

  signals:
    void changed();

  private:
    // A source that may come and go: made again when its service is back, at most once per
    // look, so nothing polls faster than the watcher's timer.
    struct Slot {
        const char* name;  // the desktop service it asks, as the status names it
        std::function<std::unique_ptr<ForegroundSource>()> make;
        bool once = false;  // follows its service itself (D-Bus): made once, never again
        bool x11 = false;   // connected and closed as x11Policy_ says
        // Made once, and made again at each look after its connection was lost: a compositor
        // without the protocol does not gain it, but one that is started again still has it.
        bool againAfterLoss = false;
        bool lost = false;
        bool made = false;
        std::unique_ptr<ForegroundSource> source;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    // `needs`: the variable of the environment without which the service cannot be there.
    // The environment is the one the agent started with: a slot whose variable is missing
    // could never be made, so it is not added at all instead of being tried on every look.
    // The slot added, or null where its variable is missing.
    Slot* AddSlot(const char* name, const char* needs,
                  std::function<std::unique_ptr<ForegroundSource>()> make, bool once = false,
                  bool x11 = false);
    void Revive(Slot& slot);
    void Make(Slot& slot);
    // Connects or closes the X11 slot for this look; true when it is connected.
    bool ManageX11(Slot& slot, int64_t now, bool earlierAnswered);
    // The first answer, and the name of the slot that gave it.
    std::optional<std::pair<ForegroundWindow, const char*>> Answer();

    std::vector<Slot> slots_;
    X11SourcePolicy x11Policy_;
    ForegroundProgramReader program_;
    LinkedProgramCache links_;
};

}  // namespace orvel
