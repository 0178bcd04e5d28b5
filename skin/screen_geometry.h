// SPDX-License-Identifier: MIT
#pragma once
// Skin numbers made into window geometry. A skin file may hold any int (a hand edit, a broken
// generator, a hostile download); a window system takes far less: X11 carries positions as
// signed and sizes as unsigned 16-bit numbers. Every position and size taken from a skin goes
// through these, so nothing computed from them later (right edges, centres, offsets) can
// overflow, and no control is bigger than a screen can show.

#include <cstdint>

#include "skin/button_pos.h"

namespace orvel {

inline constexpr int kScreenCoordinateMax = 32767;

// A position, brought into [-kScreenCoordinateMax, kScreenCoordinateMax].
constexpr int SaturateToScreen(int64_t v) {
    return v > kScreenCoordinateMax    ? kScreenCoordinateMax
           : v < -kScreenCoordinateMax ? -kScreenCoordinateMax
                                       : int(v);
}

// A size, brought into [0, kScreenCoordinateMax]: a negative size is an empty one.
constexpr int SaturateSizeToScreen(int64_t v) {
    return v < 0 ? 0 : SaturateToScreen(v);
}

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

constexpr ScreenRect ToScreenRect(const SkinRect& r) {
    return {SaturateToScreen(r.left), SaturateToScreen(r.top),
            SaturateSizeToScreen(int64_t{r.right} - r.left),
            SaturateSizeToScreen(int64_t{r.bottom} - r.top)};
}

}  // namespace orvel
