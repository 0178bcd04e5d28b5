// SPDX-License-Identifier: MIT
#include "platform/x11/foreground_process.h"

#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cstdlib>

#include "platform/host_pid.h"

namespace orvel {
namespace {

// Errors of requests with replies are handed back here rather than queued as events, which
// this connection never reads. A window that went away between two requests is the usual one.
class ReplyError {
  public:
    ReplyError() = default;
    ~ReplyError() { std::free(error_); }
    ReplyError(const ReplyError&) = delete;
    ReplyError& operator=(const ReplyError&) = delete;
    xcb_generic_error_t** out() {
        std::free(error_);
        error_ = nullptr;
        return &error_;
    }

  private:
    xcb_generic_error_t* error_ = nullptr;
};

}  // namespace

struct X11ForegroundWindow::State {
    xcb_connection_t* connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    int screen = 0;
    bool ewmhReady = false;
    bool hasResource = false;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_window_t watched = XCB_WINDOW_NONE;  // the active window whose properties we follow
    std::optional<pid_t> answer;             // the last one
    std::string answerClass;                 // the active window's WM_CLASS class
    bool stale = true;                       // an event came since the last answer
    uint64_t queries = 0;

    ~State() {
        if (ewmhReady) xcb_ewmh_connection_wipe(&ewmh);
        if (connection) xcb_disconnect(connection);
    }

    // A window of the window manager's own connection, such as the one Mutter makes active
    // while a Wayland window has the focus: it has no pid but the compositor's through
    // X-Resource, and is no program's. Windows of one client share the bits outside the
    // server's resource id mask.
    bool OfTheWindowManager(xcb_window_t window) {
        xcb_window_t check = XCB_WINDOW_NONE;
        ReplyError error;
        if (!xcb_ewmh_get_supporting_wm_check_reply(
                &ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, root), &check, error.out()) ||
            check == XCB_WINDOW_NONE)
            return false;
        const uint32_t client = ~xcb_get_setup(connection)->resource_id_mask;
        return (window & client) == (check & client);
    }

    std::optional<pid_t> PidFromProperty(xcb_window_t window) {
        uint32_t pid = 0;
        ReplyError error;
        if (xcb_ewmh_get_wm_pid_reply(&ewmh, xcb_ewmh_get_wm_pid(&ewmh, window), &pid,
                                      error.out()) &&
            pid > 0)
            return pid_t(pid);
        return std::nullopt;
    }

    // The server knows every local client's pid; the window's id names its client.
    std::optional<pid_t> PidFromResource(xcb_window_t window) {
        if (!hasResource) return std::nullopt;
        xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        ReplyError error;
        xcb_res_query_client_ids_reply_t* reply = xcb_res_query_client_ids_reply(
            connection, xcb_res_query_client_ids(connection, 1, &spec), error.out());
        if (!reply) return std::nullopt;
        std::optional<pid_t> pid;
        for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem && !pid;
             xcb_res_client_id_value_next(&it)) {
            if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
            if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
            const uint32_t value = *xcb_res_client_id_value_value(it.data);
            if (value > 0) pid = pid_t(value);
        }
        std::free(reply);
        return pid;
    }

    // WM_CLASS holds the instance name and the class name, each ended by a zero byte.
    std::string ClassOf(xcb_window_t window) {
        ReplyError error;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            error.out());
        if (!reply) return {};
        const char* value = static_cast<const char*>(xcb_get_property_value(reply));
        const std::string text(value, std::size_t(std::max(0, xcb_get_property_value_length(reply))));
        std::free(reply);
        const std::string instance = text.substr(0, text.find('\0'));
        const std::size_t second = instance.size() + 1;
        std::string name = second < text.size() ? text.substr(second) : std::string();
        name = name.substr(0, name.find('\0'));
        return name.empty() ? instance : name;
    }

    // Our interest in a window's property changes; the root's stays as set at connection.
    void Watch(xcb_window_t window) {
        if (window == watched) return;
        const uint32_t none = 0, changes = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // A window that went away answers with an error event, which Take() passes over.
        if (watched != XCB_WINDOW_NONE && watched != root)
            xcb_change_window_attributes(connection, watched, XCB_CW_EVENT_MASK, &none);
        if (window != XCB_WINDOW_NONE && window != root)
            xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &changes);
        watched = window;
    }

    // True when `event` may change the answer.
    bool Take(xcb_generic_event_t* event) {
        const bool relevant = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && [&] {
            auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
            return (e->window == root && e->atom == ewmh._NET_ACTIVE_WINDOW) ||
                   (e->window == watched && e->window != root && e->atom == ewmh._NET_WM_PID);
        }();
        std::free(event);
        if (relevant) stale = true;
        return relevant;
    }

    bool ReadEvents(bool queuedOnly) {
        bool changed = false;
        while (xcb_generic_event_t* event = queuedOnly ? xcb_poll_for_queued_event(connection)
                                                       : xcb_poll_for_event(connection))
            changed |= Take(event);
        return changed;
    }

    void Ask() {
        ++queries;
        stale = false;
        xcb_window_t window = XCB_WINDOW_NONE;
        ReplyError error;
        if (!xcb_ewmh_get_active_window_reply(&ewmh, xcb_ewmh_get_active_window(&ewmh, screen),
                                              &window, error.out()))
            window = XCB_WINDOW_NONE;
        if (window != XCB_WINDOW_NONE && OfTheWindowManager(window)) window = XCB_WINDOW_NONE;
        // Watch before reading the pid, so that a pid set in between still sends its event.
        Watch(window);
        answer.reset();
        answerClass.clear();
        if (window == XCB_WINDOW_NONE) return;
        // A sandboxed client names its pid as its own namespace sees it; the server's view
        // is ours.
        answer = HostPid(PidFromProperty(window), PidFromResource(window));
        answerClass = ClassOf(window);
    }
};

X11ForegroundWindow::X11ForegroundWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
X11ForegroundWindow::~X11ForegroundWindow() = default;

std::unique_ptr<X11ForegroundWindow> X11ForegroundWindow::Connect(const char* display) {
    auto state = std::make_unique<State>();
    state->connection = xcb_connect(display, &state->screen);
    if (xcb_connection_has_error(state->connection)) return nullptr;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(state->connection, &state->ewmh);
    if (!xcb_ewmh_init_atoms_replies(&state->ewmh, cookies, nullptr)) return nullptr;
    state->ewmhReady = true;
    state->root = xcb_setup_roots_iterator(xcb_get_setup(state->connection)).data->root;
    const uint32_t changes = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(state->connection, state->root, XCB_CW_EVENT_MASK, &changes);

    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(state->connection, &xcb_res_id);
    if (ext && ext->present) {
        // Client ids came with version 1.2 of the extension.
        xcb_res_query_version_reply_t* version = xcb_res_query_version_reply(
            state->connection, xcb_res_query_version(state->connection, 1, 2), ReplyError().out());
        state->hasResource = version && (version->server_major > 1 || (version->server_major == 1 &&
                                                                       version->server_minor >= 2));
        std::free(version);
    }
    return std::unique_ptr<X11ForegroundWindow>(new X11ForegroundWindow(std::move(state)));
}

bool X11ForegroundWindow::connected() const {
    return xcb_connection_has_error(state_->connection) == 0;
}

std::optional<pid_t> X11ForegroundWindow::ActiveWindowPid(bool queuedOnly) {
    State& s = *state_;
    s.ReadEvents(queuedOnly);
    // Events that came in while waiting for the replies are older than the answer only in
    // part: ask once more for them.
    for (int round = 0; s.stale && round < 3 && connected(); ++round) {
        s.Ask();
        s.ReadEvents(true);
    }
    return s.answer;
}

std::string X11ForegroundWindow::ActiveWindowClass() const {
    return state_->answerClass;
}

bool X11ForegroundWindow::ReadEvents() {
    return state_->ReadEvents(false);
}

int X11ForegroundWindow::descriptor() const {
    return xcb_get_file_descriptor(state_->connection);
}

uint64_t X11ForegroundWindow::queries() const {
    return state_->queries;
}

std::unique_ptr<X11ForegroundSource> X11ForegroundSource::Connect(const char* display) {
    auto window = X11ForegroundWindow::Connect(display);
    if (!window) return nullptr;
    return std::unique_ptr<X11ForegroundSource>(new X11ForegroundSource(std::move(window)));
}

std::optional<ForegroundWindow> X11ForegroundSource::Current() {
    const auto pid = window_->ActiveWindowPid(watched_);
    if (!pid) return std::nullopt;
    return ForegroundWindow{*pid, window_->ActiveWindowClass(), {}};
}

bool X11ForegroundSource::Alive() const {
    return window_->connected();
}

int X11ForegroundSource::EventDescriptor() const {
    return window_->descriptor();
}

void X11ForegroundSource::OnReadable() {
    if (window_->ReadEvents()) NotifyChanged();
}

ForegroundProcessProbe::ForegroundProcessProbe(std::string display)
    : display_(std::move(display)) {}
ForegroundProcessProbe::~ForegroundProcessProbe() = default;

std::optional<ProcessNames> ForegroundProcessProbe::Probe() {
    if (window_ && !window_->connected()) window_.reset();
    if (!window_)
        window_ = X11ForegroundWindow::Connect(display_.empty() ? nullptr : display_.c_str());
    if (!window_) return std::nullopt;
    const auto pid = window_->ActiveWindowPid();
    if (!pid) return std::nullopt;
    return ReadProcessNames(*pid);
}

}  // namespace orvel
