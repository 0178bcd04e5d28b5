// SPDX-License-Identifier: MIT
#include "agent/shell/foreground_sources.h"

#include <QDBusConnection>
#include <chrono>
#include <cstdlib>

#include "agent/foreground_program.h"
#include "platform/debug_output.h"
#include "platform/gnome/gnome_source.h"
#include "platform/kwin/kwin_source.h"
#include "platform/process_environment.h"
#include "platform/process_table.h"
#include "platform/runtime_dir.h"
#include "platform/sway/sway_source.h"
#include "platform/wlroots/foreign_toplevel_source.h"
#include "platform/x11/foreground_process.h"
#include "platform/x11/process_names.h"

namespace orvel {
namespace {

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ForegroundSources::ForegroundSources(QObject* parent)
    : QObject(parent),
      x11Policy_(HasEnv("WAYLAND_DISPLAY")),
      program_([](pid_t pid) { return ReadProcessNames(pid); },
               [](pid_t pid) { return ReadEnvironmentValues(pid, kGameVariables); },
               [](pid_t pid) { return ReadProcessStartTime(pid); }) {
    slots_.reserve(8);
    // In a Wayland session X11 sees only the X clients, and the compositor's own window while
    // a Wayland window has the focus: the desktop's service, which knows both kinds, is asked
    // first, and X11 before the protocol that names app ids only.
    const bool wayland = HasEnv("WAYLAND_DISPLAY");
    const auto x11 = []() -> std::unique_ptr<ForegroundSource> {
        return X11ForegroundSource::Connect();
    };
    if (!wayland) AddSlot("X11", "DISPLAY", x11, false, true);
    AddSlot("sway", "SWAYSOCK",
            []() -> std::unique_ptr<ForegroundSource> { return SwayForegroundSource::Connect(); });
    // No bus of the session: nothing to ask, and no bus started on our behalf.
    AddSlot(
        "KWin", "DBUS_SESSION_BUS_ADDRESS",
        []() -> std::unique_ptr<ForegroundSource> {
            QDBusConnection bus = QDBusConnection::sessionBus();
            const auto folder = RuntimeDir();
            if (!bus.isConnected() || !folder) return nullptr;
            return std::make_unique<KWinForegroundSource>(bus, *folder / "kwin-foreground.js");
        },
        true);
    AddSlot(
        "GNOME", "DBUS_SESSION_BUS_ADDRESS",
        []() -> std::unique_ptr<ForegroundSource> {
            QDBusConnection bus = QDBusConnection::sessionBus();
            if (!bus.isConnected()) return nullptr;
            return std::make_unique<GnomeForegroundSource>(bus);
        },
        true);
    if (wayland) AddSlot("X11", "DISPLAY", x11, false, true);
    // Asked once: a compositor without the protocol does not gain it later. The agent
    // outlives its compositor, and one started again has it again.
    if (Slot* toplevels = AddSlot(
            "foreign-toplevel", "WAYLAND_DISPLAY",
            []() -> std::unique_ptr<ForegroundSource> { return ForeignToplevelSource::Connect(); },
            true))
        toplevels->againAfterLoss = true;
    const int64_t now = NowMs();
    for (Slot& slot : slots_) {
        // In a Wayland session X11 waits for a look that needs it.
        if (!slot.x11) Revive(slot);
        else if (!wayland) ManageX11(slot, now, false);
    }
}

ForegroundSources::~ForegroundSources() = default;

ForegroundSources::Slot* ForegroundSources::AddSlot(
    const char* name, const char* needs, std::function<std::unique_ptr<ForegroundSource>()> make,
    bool once, bool x11) {
    if (!HasEnv(needs)) return nullptr;
    Slot slot;
    slot.name = name;
    slot.make = std::move(make);
    slot.once = once;
    slot.x11 = x11;
    slots_.push_back(std::move(slot));
    return &slots_.back();
}

void ForegroundSources::Revive(Slot& slot) {
    if (slot.source && slot.source->Alive()) return;
    if (slot.source && slot.againAfterLoss) slot.lost = true;
    if (slot.once && !slot.lost && (slot.source || slot.made)) return;
    Make(slot);
    if (slot.source && slot.source->Alive()) slot.lost = false;
}

void ForegroundSources::Make(Slot& slot) {
    slot.made = true;
    slot.notifier.reset();
    slot.source = slot.make();
    if (!slot.source) return;
    // A new source may name another window than the one before it, without telling.
    program_.FocusChanged();
    // Queued: the look that follows may replace a source that went away, which must not
    // happen inside that source's own handler.
    slot.source->SetChangeCallback([this] {
        program_.FocusChanged();
        QMetaObject::invokeMethod(this, &ForegroundSources::changed, Qt::QueuedConnection);
    });
    const int fd = slot.source->EventDescriptor();
    if (fd < 0) return;
    slot.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    ForegroundSource* source = slot.source.get();
    connect(slot.notifier.get(), &QSocketNotifier::activated, this, [source, &slot] {
        source->OnReadable();
        // A closed connection reads as readable for ever: stop listening until revived.
        if (!source->Alive() && slot.notifier) slot.notifier->setEnabled(false);
    });
    source->Watched();
}

bool ForegroundSources::ManageX11(Slot& slot, int64_t now, bool earlierAnswered) {
    const auto drop = [&] {
        slot.notifier.reset();
        slot.source.reset();
    };
    if (slot.source && !slot.source->Alive()) {
        DebugOutput("Tessel: the X server went away\n");
        drop();
        x11Policy_.OnLost(now);
    }
    if (slot.source && x11Policy_.ShouldClose(now, earlierAnswered)) drop();
    if (!slot.source &&
        x11Policy_.ShouldConnect(now, earlierAnswered, [] { return AnyProcessRuns("Xwayland"); })) {
        Make(slot);
        if (!slot.source) x11Policy_.OnConnectFailed(now);
    }
    return slot.source != nullptr;
}

std::optional<std::pair<ForegroundWindow, const char*>> ForegroundSources::Answer() {
    const int64_t now = NowMs();
    std::optional<std::pair<ForegroundWindow, const char*>> answer;
    for (Slot& slot : slots_) {
        if (slot.x11) {
            if (!ManageX11(slot, now, answer.has_value())) continue;
        } else {
            Revive(slot);
        }
        if (answer || !slot.source || !slot.source->Alive()) continue;
        if (auto window = slot.source->Current()) answer = std::pair{*window, slot.name};
    }
    return answer;
}

std::optional<int> ForegroundSources::SwitchTarget(const SettingsRecord& working) {
    const auto answer = Answer();
    if (!answer) return std::nullopt;
    const std::optional<ForegroundProgram> program = program_.Read(answer->first);
    if (!program) return std::nullopt;
    const std::optional<int> match = FindLinkedProfile(links_.Of(working), *program);
    if (match && *match != working.currentProfile) return match;
    return std::nullopt;
}

std::optional<FrontProgram> ForegroundSources::Front(const SettingsRecord& working) {
    const auto answer = Answer();
    if (!answer) return std::nullopt;
    const std::optional<ForegroundProgram> program = program_.Read(answer->first);
    if (!program) return std::nullopt;
    FrontProgram front;
    front.pid = answer->first.pid;
    front.source = answer->second;
    if (program->process) {
        const ProcessNames& names = *program->process;
        front.program = !names.exeName.empty() ? names.exeName
                        : !names.argv0Name.empty() ? names.argv0Name
                                                   : names.comm;
    } else {
        front.program = program->appId;
    }
    front.profile = FindLinkedProfile(links_.Of(working), *program);
    return front;
}

}  // namespace orvel
