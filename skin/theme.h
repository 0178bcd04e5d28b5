// SPDX-License-Identifier: MIT
#pragma once
// The colours every window shares beyond its own images: dialogs, message boxes, file dialogs,
// text fields, lists, menus, scroll bars and tooltips. They come from section "Theme" of the
// top-level window's skin file; a missing section or key keeps the dark look the product's
// images are drawn in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "skin/skin_file.h"

namespace orvel {

struct ThemeColor {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const ThemeColor&) const = default;
};

struct Theme {
    ThemeColor window;         // dialog backgrounds
    ThemeColor panel;          // headers, tooltips, buttons at rest
    ThemeColor text;
    ThemeColor field;          // text fields and lists
    ThemeColor fieldText;
    ThemeColor accent;         // focus, hover, defaults
    ThemeColor border;
    ThemeColor disabled;       // text of disabled controls
    ThemeColor selection;
    ThemeColor selectionText;
    bool operator==(const Theme&) const = default;
};

inline constexpr const char* kThemeSection = "Theme";

// The look of the product's skins, used for every colour the skin file does not give.
Theme DefaultTheme();

// "#rrggbb" (either case); nullopt for anything else.
std::optional<ThemeColor> ParseThemeColor(std::string_view text);
std::string FormatThemeColor(ThemeColor color);

// One entry per colour, in a fixed order, for readers and writers of the section.
struct ThemeKey {
    const char* name;
    ThemeColor Theme::*member;
};
inline constexpr ThemeKey kThemeKeys[] = {
    {"Window", &Theme::window},       {"Panel", &Theme::panel},
    {"Text", &Theme::text},           {"Field", &Theme::field},
    {"FieldText", &Theme::fieldText}, {"Accent", &Theme::accent},
    {"Border", &Theme::border},       {"Disabled", &Theme::disabled},
    {"Selection", &Theme::selection}, {"SelectionText", &Theme::selectionText},
};

Theme LoadTheme(const SkinFile& skin);
// The theme of the running program's skins.
Theme LoadProgramTheme();

}  // namespace orvel
