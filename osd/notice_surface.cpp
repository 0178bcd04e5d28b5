// SPDX-License-Identifier: MIT
#include "osd/notice_surface.h"

namespace orvel {

NoticeChoice ChooseNoticeSurface(const NoticeDesktop& desktop) {
    if (desktop.wayland) {
        if (desktop.layerShell) return {NoticeSurface::LayerShell, false};
        if (desktop.shellExtension) return {NoticeSurface::ShellExtension, false};
        if (desktop.xServer) return {NoticeSurface::X11, true};
        return {};
    }
    if (desktop.xServer) return {NoticeSurface::X11, false};
    return {};
}

const char* NoticeSurfaceName(NoticeSurface surface) {
    switch (surface) {
        case NoticeSurface::LayerShell: return "layer-shell";
        case NoticeSurface::ShellExtension: return "shell extension";
        case NoticeSurface::X11: return "X11";
        case NoticeSurface::None: return "none";
    }
    return "none";
}

}  // namespace orvel
