// SPDX-License-Identifier: MIT
#include "osd/notice_surface.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(NoticeSurface, EachDesktopGetsItsSurfaceAndNeverAWaylandWindow) {
    using S = NoticeSurface;
    struct Case {
        const char* desktop;
        NoticeDesktop given;
        NoticeChoice expected;
    };
    // {wayland, layerShell, shellExtension, xServer}
    const Case cases[] = {
        {"plain X11", {false, false, false, true}, {S::X11, false}},
        {"X11 with the extension (GNOME on Xorg)", {false, false, true, true}, {S::X11, false}},
        {"no display at all", {false, false, false, false}, {S::None, false}},
        {"sway or KWin", {true, true, false, true}, {S::LayerShell, false}},
        {"layer shell without Xwayland", {true, true, false, false}, {S::LayerShell, false}},
        {"GNOME with the extension", {true, false, true, true}, {S::ShellExtension, false}},
        {"GNOME without it: Xwayland, alpha in the pixels", {true, false, false, true},
         {S::X11, true}},
        {"weston without Xwayland", {true, false, false, false}, {S::None, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseNoticeSurface(c.given), c.expected) << c.desktop;
}

}  // namespace
}  // namespace orvel
