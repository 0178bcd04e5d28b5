// SPDX-License-Identifier: MIT
// A game's window as the foreground tests need it: an X client that names its own pid in
// _NET_WM_PID (as a toolkit does, also inside a sandbox, where that pid is the sandbox's),
// maps one window and prints "<window id> <its pid>" once the server has it. It runs until
// it is ended.
//
// usage: x_game_window TITLE [CLASS]
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
    auto* reply = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name),
                                        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_window_t window = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const uint32_t pid = uint32_t(getpid());
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, Atom(x, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                        32, 1, &pid);
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(std::strlen(argv[1])), argv[1]);
    if (argc > 2) {
        const std::string classes = std::string(argv[2]) + '\0' + argv[2] + '\0';
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            8, uint32_t(classes.size()), classes.data());
    }
    xcb_map_window(x, window);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    std::printf("%u %u\n", window, pid);
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) std::free(event);
    xcb_disconnect(x);
    return 0;
}
