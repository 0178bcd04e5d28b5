// SPDX-License-Identifier: MIT
#include "bench/config/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask));
    free(error);
    auto netName = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 12, "_NET_WM_NAME"), nullptr);
    xcb_atom_t netWmName = netName ? netName->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(netName);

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
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    Clock::time_point deadline = start + std::chrono::seconds(30);
    while (!figures.ok && Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c)) break;
            poll(&pfd, 1, 100);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            Clock::time_point mapped = Clock::now();
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (WindowTitle(c, map->window, XCB_ATOM_WM_NAME) == title ||
                WindowTitle(c, map->window, netWmName) == title) {
                figures.ok = true;
                figures.milliseconds =
                    std::chrono::duration<double, std::milli>(mapped - start).count();
            }
        }
        free(event);
    }
    xcb_disconnect(c);
    if (!figures.ok) std::fprintf(stderr, "bench: no window titled %s was mapped\n", title.c_str());
    if (figures.ok) {
        // Let it paint and settle before its memory is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        figures.residentKb = ResidentKb(pid);
    }
    EndChild(pid);
    return figures;
}

}  // namespace orvel::bench
