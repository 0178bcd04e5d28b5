// SPDX-License-Identifier: MIT
#include "platform/x11/desktop_windows.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <memory>

namespace orvel {
namespace {

// Larger icons are of no use in a list and would only cost memory.
constexpr uint32_t kMaxIconSide = 1024;
constexpr int kListIconSize = 32;

struct Connection {
    xcb_connection_t* connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    int screen = 0;
    bool ewmhReady = false;

    ~Connection() {
        if (ewmhReady) xcb_ewmh_connection_wipe(&ewmh);
        if (connection) xcb_disconnect(connection);
    }
};

std::string TitleOf(Connection& c, xcb_window_t window) {
    xcb_ewmh_get_utf8_strings_reply_t name{};
    if (xcb_ewmh_get_wm_name_reply(&c.ewmh, xcb_ewmh_get_wm_name(&c.ewmh, window), &name,
                                   nullptr)) {
        std::string title(name.strings, name.strings_len);
        xcb_ewmh_get_utf8_strings_reply_wipe(&name);
        if (!title.empty()) return title;
    }
    // Older clients name their windows only in WM_NAME (Latin-1 in principle, ASCII in practice).
    auto cookie =
        xcb_get_property(c.connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256);
    std::string title;
    if (auto* reply = xcb_get_property_reply(c.connection, cookie, nullptr)) {
        if (reply->format == 8)
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
        std::free(reply);
    }
    return title;
}

pid_t PidOf(Connection& c, xcb_window_t window) {
    uint32_t pid = 0;
    if (xcb_ewmh_get_wm_pid_reply(&c.ewmh, xcb_ewmh_get_wm_pid(&c.ewmh, window), &pid, nullptr))
        return pid_t(pid);
    return 0;
}

std::optional<WindowIcon> IconOf(Connection& c, xcb_window_t window) {
    // The raw property: the helper's own iterator trusts the sizes it finds.
    auto cookie = xcb_get_property(c.connection, 0, window, c.ewmh._NET_WM_ICON, XCB_ATOM_CARDINAL,
                                   0, UINT32_MAX / 4);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c.connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32) return std::nullopt;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const auto count = std::size_t(xcb_get_property_value_length(reply.get())) / 4;
    return PickWindowIcon({data, count}, kListIconSize);
}

}  // namespace

std::optional<WindowIcon> PickWindowIcon(std::span<const uint32_t> data, int wanted) {
    std::optional<std::span<const uint32_t>> best;
    uint32_t bestWidth = 0, bestHeight = 0;
    while (data.size() >= 2) {
        const uint32_t w = data[0], h = data[1];
        if (w == 0 || h == 0 || w > kMaxIconSide || h > kMaxIconSide) break;
        const std::size_t pixels = std::size_t(w) * h;
        if (data.size() - 2 < pixels) break;
        const bool better =
            !best ||
            (bestWidth < uint32_t(wanted) ? w > bestWidth : w >= uint32_t(wanted) && w < bestWidth);
        if (better) {
            best = data.subspan(2, pixels);
            bestWidth = w;
            bestHeight = h;
        }
        data = data.subspan(2 + pixels);
    }
    if (!best) return std::nullopt;
    return WindowIcon{int(bestWidth), int(bestHeight), {best->begin(), best->end()}};
}

std::vector<DesktopWindow> ListDesktopWindows(const char* display) {
    Connection c;
    c.connection = xcb_connect(display, &c.screen);
    if (xcb_connection_has_error(c.connection)) return {};
    xcb_intern_atom_cookie_t* atoms = xcb_ewmh_init_atoms(c.connection, &c.ewmh);
    if (!atoms || !xcb_ewmh_init_atoms_replies(&c.ewmh, atoms, nullptr)) return {};
    c.ewmhReady = true;

    xcb_ewmh_get_windows_reply_t clients{};
    if (!xcb_ewmh_get_client_list_reply(&c.ewmh, xcb_ewmh_get_client_list(&c.ewmh, c.screen),
                                        &clients, nullptr))
        return {};
    std::vector<DesktopWindow> windows;
    for (uint32_t i = 0; i < clients.windows_len; ++i) {
        const xcb_window_t w = clients.windows[i];
        windows.push_back({PidOf(c, w), TitleOf(c, w), IconOf(c, w)});
    }
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return windows;
}

}  // namespace orvel
