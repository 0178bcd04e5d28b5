// SPDX-License-Identifier: MIT
#pragma once
// Which kind of surface shows the notice on the desktop osd runs in.

namespace orvel {

enum class NoticeSurface {
    LayerShell,      // a layer surface of osd's own Wayland connection
    ShellExtension,  // drawn by the desktop shell's extension on request (GNOME)
    X11,             // an override-redirect window on the X server (also Xwayland)
    None,            // notices go nowhere; the program still answers
};

struct NoticeDesktop {
    bool wayland = false;         // a Wayland compositor answers
    bool layerShell = false;      // ... and offers zwlr_layer_shell_v1
    bool shellExtension = false;  // the shell extension is on the session bus
    bool xServer = false;         // an X server (or Xwayland) is reachable
};

struct NoticeChoice {
    NoticeSurface surface = NoticeSurface::None;
    // Under Xwayland the compositor draws the X window and may ignore the opacity property,
    // so the alpha goes into the pixels of a 32-bit window instead.
    bool alphaVisual = false;
    bool operator==(const NoticeChoice&) const = default;
};

// Never an ordinary Wayland top-level window: the compositor would place it anywhere and give
// it the focus, taking that from the game.
NoticeChoice ChooseNoticeSurface(const NoticeDesktop& desktop);

const char* NoticeSurfaceName(NoticeSurface surface);

}  // namespace orvel
