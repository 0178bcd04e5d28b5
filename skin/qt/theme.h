// SPDX-License-Identifier: MIT
#pragma once
// Puts the skin's theme on everything a program opens besides its skinned windows: one
// palette and one style sheet, both made here from the theme's colours, for message boxes,
// the About box, Qt's file dialogs, text fields, lists, the event grid, menus, scroll bars
// and tooltips.

#include <QColor>
#include <QString>

#include "skin/qt/menu_frame.h"
#include "skin/theme.h"

class QApplication;
class QDialog;
class QPalette;
class QWidget;

namespace orvel {

QColor ToQColor(ThemeColor c);
QPalette ThemePalette(const Theme& theme);
QString ThemeStyleSheet(const Theme& theme);

// When the style sheet goes on. Polishing every control of a skinned window against it costs
// a tenth of that window's start, and the skinned controls draw themselves: held back, it goes
// on once the window given to ReleaseStyleSheetAfterFirstFrameOf has drawn its first frame,
// or as soon as any other window is shown, whichever comes first.
enum class StyleSheetTiming { kNow, kAfterFirstFrame };

// Palette, style sheet, menu rows and the dialog rule below, for the whole application.
// Call once, after InstallMenuFrame.
void ApplyTheme(QApplication& app, const Theme& theme,
                StyleSheetTiming timing = StyleSheetTiming::kNow);
// The window whose first frame lets a held style sheet go on.
void ReleaseStyleSheetAfterFirstFrameOf(QWidget* window);

// The three-line frame of the skinned menus in the theme's colours (the accent outside, two
// lines of the menu's own background inside); before any theme, the classic accent and white.
MenuFrameColors ThemedMenuFrameColors();

// A dialog gets a title and a close button but nothing to maximise or minimise: none of them
// has anything to show in more room. ApplyTheme does this for every dialog that is shown;
// this is the same for a dialog that must be right before it is shown.
void UseDialogButtons(QDialog* dialog);

}  // namespace orvel
