#pragma once
// Control rectangles of a skin file. A value reads "label,x,y,width,height[,anything]": the
// label (at most 39 characters) names the control for the skin's author only, the four numbers
// are scanned like "%d,%d,%d,%d" from the text after the first comma, and whatever follows a
// further comma is ignored. Numbers missing at the end count as 0.

#include <string>
#include <string_view>

namespace orvel {

struct SkinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const SkinRect&) const = default;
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
