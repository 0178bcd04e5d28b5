// SPDX-License-Identifier: MIT
#include "skin/button_look.h"

namespace orvel {

ButtonImage ChooseButtonImage(const ButtonState& s) {
    if (!s.enabled) return ButtonImage::Disabled;
    if (s.toggle) {
        if (s.pressed) return ButtonImage::Pressed;
        if (s.checked) return ButtonImage::Checked;
    } else {
        if (s.checked) return ButtonImage::Checked;
        if (s.pressed) return ButtonImage::Pressed;
    }
    return s.hover ? ButtonImage::Hover : ButtonImage::Normal;
}

uint32_t CaptionColor(const ButtonState& s, const CaptionColors& colors) {
    if (s.pressed || s.checked) return colors.pressed;
    if (s.hover) return colors.hover;
    if (!s.enabled) return colors.disabled;
    return colors.normal;
}

CaptionPlacement CaptionPlacementFor(int mode) {
    switch (mode) {
        case 1:
            return {false, 10};
        case 8:
            return {false, 35};
        case 13:
            return {false, 20};
        default:
            return {true, 0};
    }
}

}  // namespace orvel
