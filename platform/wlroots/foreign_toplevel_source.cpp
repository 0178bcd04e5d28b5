// SPDX-License-Identifier: MIT
#include "platform/wlroots/foreign_toplevel_source.h"

#include <poll.h>
#include <wayland-client.h>

#include <cstring>
#include <list>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace orvel {

struct ForeignToplevelSource::State {
    struct Toplevel {
        State* owner = nullptr;
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        std::string title, appId;
        bool activated = false, pendingActivated = false;
    };

    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager = nullptr;
    std::list<Toplevel> toplevels;  // stable addresses for the listeners
    Toplevel* focused = nullptr;
    bool changed = false;

    ~State() {
        for (Toplevel& t : toplevels) zwlr_foreign_toplevel_handle_v1_destroy(t.handle);
        if (manager) zwlr_foreign_toplevel_manager_v1_destroy(manager);
        if (registry) wl_registry_destroy(registry);
        if (display) wl_display_disconnect(display);
    }

    void SetFocused(Toplevel* t) {
        if (focused == t) return;
        focused = t;
        changed = true;
    }
};

namespace {

using State = ForeignToplevelSource::State;
using Toplevel = State::Toplevel;

void Title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
    static_cast<Toplevel*>(data)->title = title ? title : "";
}
void AppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    auto* t = static_cast<Toplevel*>(data);
    if (t->owner->focused == t && t->appId != (appId ? appId : "")) t->owner->changed = true;
    t->appId = appId ? appId : "";
}
void OutputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void OutputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void StateEvent(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    auto* t = static_cast<Toplevel*>(data);
    t->pendingActivated = false;
    const auto* values = static_cast<const uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
        if (values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) t->pendingActivated = true;
}
// The state counts once the compositor says the batch is complete.
void Done(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* t = static_cast<Toplevel*>(data);
    t->activated = t->pendingActivated;
    if (t->activated) {
        t->owner->SetFocused(t);
    } else if (t->owner->focused == t) {
        t->owner->SetFocused(nullptr);
    }
}
void Closed(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* t = static_cast<Toplevel*>(data);
    State* s = t->owner;
    if (s->focused == t) s->SetFocused(nullptr);
    zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
    s->toplevels.remove_if([t](const Toplevel& other) { return &other == t; });
}
void Parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener kToplevelListener = {
    Title, AppId, OutputEnter, OutputLeave, StateEvent, Done, Closed, Parent};

void NewToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                 zwlr_foreign_toplevel_handle_v1* handle) {
    auto* s = static_cast<State*>(data);
    s->toplevels.push_back(Toplevel{s, handle, {}, {}, false, false});
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevelListener, &s->toplevels.back());
}
void Finished(void* data, zwlr_foreign_toplevel_manager_v1*) {
    auto* s = static_cast<State*>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(s->manager);
    s->manager = nullptr;
    s->SetFocused(nullptr);
}
const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {NewToplevel, Finished};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
    auto* s = static_cast<State*>(data);
    if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0 || s->manager)
        return;
    s->manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, 3u)));
    zwlr_foreign_toplevel_manager_v1_add_listener(s->manager, &kManagerListener, s);
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

}  // namespace

std::unique_ptr<ForeignToplevelSource> ForeignToplevelSource::Connect(const std::string& display) {
    auto state = std::make_unique<State>();
    state->display = wl_display_connect(display.empty() ? nullptr : display.c_str());
    if (!state->display) return nullptr;
    state->registry = wl_display_get_registry(state->display);
    wl_registry_add_listener(state->registry, &kRegistryListener, state.get());
    // The globals, then the toplevels that exist already with their first state.
    if (wl_display_roundtrip(state->display) < 0 || !state->manager) return nullptr;
    if (wl_display_roundtrip(state->display) < 0) return nullptr;
    state->changed = false;
    return std::unique_ptr<ForeignToplevelSource>(new ForeignToplevelSource(std::move(state)));
}

ForeignToplevelSource::ForeignToplevelSource(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
ForeignToplevelSource::~ForeignToplevelSource() = default;

bool ForeignToplevelSource::Alive() const {
    return state_->manager && wl_display_get_error(state_->display) == 0;
}

int ForeignToplevelSource::EventDescriptor() const {
    return wl_display_get_fd(state_->display);
}

bool ForeignToplevelSource::Read() {
    wl_display* d = state_->display;
    if (wl_display_get_error(d) != 0) return false;
    while (wl_display_prepare_read(d) != 0) wl_display_dispatch_pending(d);
    wl_display_flush(d);
    pollfd p{wl_display_get_fd(d), POLLIN, 0};
    if (poll(&p, 1, 0) > 0) {
        wl_display_read_events(d);
    } else {
        wl_display_cancel_read(d);
    }
    wl_display_dispatch_pending(d);
    const bool changed = state_->changed;
    state_->changed = false;
    return changed;
}

void ForeignToplevelSource::OnReadable() {
    if (Read()) NotifyChanged();
}

std::optional<ForegroundWindow> ForeignToplevelSource::Current() {
    Read();
    if (!state_->focused) return std::nullopt;
    return ForegroundWindow{0, state_->focused->appId, state_->focused->title};
}

}  // namespace orvel
