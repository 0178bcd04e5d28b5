#include "platform/x11/foreground_process.h"

#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>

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

    ~State() {
        if (ewmhReady) xcb_ewmh_connection_wipe(&ewmh);
        if (connection) xcb_disconnect(connection);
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

std::optional<pid_t> X11ForegroundWindow::ActiveWindowPid() {
    State& s = *state_;
    xcb_window_t window = XCB_WINDOW_NONE;
    ReplyError error;
    if (!xcb_ewmh_get_active_window_reply(&s.ewmh, xcb_ewmh_get_active_window(&s.ewmh, s.screen),
                                          &window, error.out()) ||
        window == XCB_WINDOW_NONE)
        return std::nullopt;
    if (auto pid = s.PidFromProperty(window)) return pid;
    return s.PidFromResource(window);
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
