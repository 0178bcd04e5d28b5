// SPDX-License-Identifier: MIT
#pragma once
// How a skinned button looks in each state: which of its five images shows, which caption
// colour, where the caption sits. Plain rules, so they are tested without a window.

#include <cstdint>

namespace orvel {

enum class ButtonImage { Normal, Hover, Pressed, Disabled, Checked };

struct ButtonState {
    bool toggle = false;
    bool enabled = true;
    bool pressed = false;  // the left button is down on it
    bool checked = false;
    bool hover = false;
};

// A disabled button of either kind shows its disabled image. Otherwise a toggle shows
// pressed before checked, and a push button checked before pressed.
ButtonImage ChooseButtonImage(const ButtonState& s);

struct CaptionColors {
    uint32_t normal = 0xFFFFFFFF;
    uint32_t hover = 0xFF00A3FE;
    uint32_t pressed = 0xFF00A3FE;  // also checked
    uint32_t disabled = 0xFF6E6E6E;
};

// ARGB of the caption: pressed or checked, then hover, then disabled, then normal.
uint32_t CaptionColor(const ButtonState& s, const CaptionColors& colors);

// Caption placement modes: 0 centred; 1, 13 and 8 left-aligned 10, 20 and 35 pixels in;
// any other value centred.
struct CaptionPlacement {
    bool centred;
    int leftInset;
};
CaptionPlacement CaptionPlacementFor(int mode);

}  // namespace orvel
