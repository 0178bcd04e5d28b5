// SPDX-License-Identifier: MIT
#pragma once
// The drop-down menu of the media functions, shared by the media pages of programmable and
// ordinary keys.

#include "settings/language_strings.h"

namespace orvel {

class CBitmapBtn;

// Opens the menu at the button's lower-left corner and returns the chosen command (1001..1018),
// or 0 when the menu was closed without a choice. The button is back at rest afterwards.
int ChooseMediaCommand(CBitmapBtn* button, const LanguageStrings& strings);

}  // namespace orvel
