// SPDX-License-Identifier: MIT
#pragma once
// Control rectangles of a skin file. A value reads "label,x,y,width,height[,anything]": the
// label (at most 39 characters) names the control for the skin's author only, the four numbers
// are scanned like "%d,%d,%d,%d" from the text after the first comma, and whatever follows a
// further comma is ignored. Numbers missing at the end count as 0.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {

struct SkinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // In the int range however far apart the edges are.
    int width() const { return Span(left, right); }
    int height() const { return Span(top, bottom); }
    bool operator==(const SkinRect&) const = default;

  private:
    static int Span(int from, int to) {
        int64_t d = int64_t{to} - from;
        return d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : int(d);
    }
};

struct ButtonPos {
    std::string label;
    SkinRect rect;
};

inline constexpr std::size_t kButtonPosLabelMax = 39;

// Never fails: text that does not scan gives zeros from the first number that does not.
// right = x + width and bottom = y + height, clamped to the int range.
ButtonPos ParseButtonPos(std::string_view value);

}  // namespace orvel
