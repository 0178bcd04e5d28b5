// SPDX-License-Identifier: MIT
#include "bench/config/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

namespace orvel::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Text of a window's title property, or empty.
std::string WindowTitle(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    auto cookie = xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &free);
    if (!reply) return {};
    const char* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(text, size_t(xcb_get_property_value_length(reply.get())));
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

void EndChild(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
        &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first base event number of the damage extension, or 0 where the server lacks it.
uint8_t DamageEventBase(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) return 0;
    free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    return ext->first_event;
}

// What is known of one top-level window of the program while it comes up.
struct TopLevel {
    bool exposed = false;  // the server has painted its background and sent its exposure
};

}  // namespace

XvfbServer::XvfbServer() {
    // Servers that start at the same moment can pick the same number, and the loser ends:
    // a display counts only once a client got through, else another server is started.
    for (int attempt = 0; attempt < 5 && display_.empty(); ++attempt) {
        std::string display = StartOne();
        if (display.empty()) continue;
        xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
        bool reachable = !xcb_connection_has_error(c);
        xcb_disconnect(c);
        if (reachable) {
            display_ = display;
        } else {
            EndChild(pid_);
            pid_ = -1;
        }
    }
    if (display_.empty()) std::fprintf(stderr, "bench: no X server could be started\n");
}

std::string XvfbServer::StartOne() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    pid_ = fork();
    if (pid_ == 0) {
        // Descriptor 3 is where Xvfb writes its display number; it must survive exec.
        if (fds[1] == 3) {
            fcntl(3, F_SETFD, 0);
        } else {
            dup2(fds[1], 3);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) EndChild(pid_);
}

StartFigures TimeColdStart(const std::string& display, const char* const* argv,
                           const std::string& title, const std::vector<int>& cpus) {
    StartFigures figures;
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench: cannot connect to %s\n", display.c_str());
        xcb_disconnect(c);
        return figures;
    }
    const uint8_t damageBase = DamageEventBase(c);
    if (damageBase == 0) {
        std::fprintf(stderr, "bench: the X server at %s has no damage extension\n",
                     display.c_str());
        xcb_disconnect(c);
        return figures;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask));
    free(error);
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");

    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        if (!cpus.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int cpu : cpus) CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    auto since = [&start] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    // Every window the program makes on the root is watched from its creation: which of them
    // carries the title is known only at its mapping, and by then its drawing may be under way.
    // The server paints a mapped window's background before it sends the exposure that the
    // program draws upon: damage before the first exposure is the server's, after it the
    // program's.
    std::map<xcb_window_t, TopLevel> windows;
    xcb_window_t target = XCB_WINDOW_NONE;
    bool mapped = false;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    Clock::time_point deadline = start + std::chrono::seconds(30);
    while (!figures.ok && Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c)) break;
            poll(&pfd, 1, 100);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto* create = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (create->parent == screen->root) {
                windows[create->window];
                const uint32_t exposure = XCB_EVENT_MASK_EXPOSURE;
                xcb_change_window_attributes(c, create->window, XCB_CW_EVENT_MASK, &exposure);
                xcb_damage_create(c, xcb_generate_id(c), create->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(c);
            }
        } else if (type == XCB_MAP_NOTIFY && !mapped) {
            const double at = since();
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (WindowTitle(c, map->window, XCB_ATOM_WM_NAME) == title ||
                WindowTitle(c, map->window, netWmName) == title) {
                mapped = true;
                target = map->window;
                figures.milliseconds = at;
            }
        } else if (type == XCB_EXPOSE) {
            auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
            if (auto it = windows.find(expose->window); it != windows.end()) it->second.exposed = true;
        } else if (type == damageBase + XCB_DAMAGE_NOTIFY) {
            auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            // The last rectangle of the first drawing request the program made after the
            // exposure: the window as the program first drew it.
            const bool more = damage->level & 0x80;
            if (mapped && damage->drawable == target && windows[target].exposed && !more) {
                figures.drawnMilliseconds = since();
                figures.ok = true;
            }
        }
        free(event);
    }
    xcb_disconnect(c);
    if (!mapped) std::fprintf(stderr, "bench: no window titled %s was mapped\n", title.c_str());
    else if (!figures.ok) std::fprintf(stderr, "bench: the window titled %s was never drawn\n", title.c_str());
    if (figures.ok) {
        // Let it settle before its memory is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        figures.residentKb = ResidentKb(pid);
    }
    EndChild(pid);
    return figures;
}

}  // namespace orvel::bench
