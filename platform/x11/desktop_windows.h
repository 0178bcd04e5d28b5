// SPDX-License-Identifier: MIT
#pragma once
// The windows that the desktop's window manager lists as its clients (_NET_CLIENT_LIST), with
// the owner's pid, the title and the icon each one gives. Without an X server or a window
// manager that keeps the list, the list is empty.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvel {

// ARGB pixels, row by row.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

struct DesktopWindow {
    pid_t pid = 0;      // 0 when the window names no owner
    std::string title;  // UTF-8
    std::optional<WindowIcon> icon;
};

std::vector<DesktopWindow> ListDesktopWindows(const char* display = nullptr);

// Of the icons in a _NET_WM_ICON value (width, height, then width × height pixels, repeated),
// the smallest one at least `wanted` pixels wide, else the largest. Entries whose sizes do not
// fit the data end the walk: the property is written by any client.
std::optional<WindowIcon> PickWindowIcon(std::span<const uint32_t> data, int wanted);

}  // namespace orvel
