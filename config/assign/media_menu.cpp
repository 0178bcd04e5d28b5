// SPDX-License-Identifier: MIT
#include "config/assign/media_menu.h"

#include <QColor>
#include <QPoint>

#include "config/app/qt_text.h"
#include "config/assign/core/media_functions.h"
#include "config/assign/popup_point.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/ex_menu.h"
#include "skin/qt/menu_frame.h"
#include "skin/qt/theme.h"

namespace orvel {

namespace {
constexpr int kMediaMenuItemWidth = 223;
}

int ChooseMediaCommand(CBitmapBtn* button, const LanguageStrings& strings) {
    SetMenuFrameColors(ThemedMenuFrameColors());
    int command = 0;
    {
        CExMenu menu(button);
        menu.SetItemWidth(kMediaMenuItemWidth);
        for (const MediaFunction& f : mediaFunctions)
            menu.AddItem(ToQString(strings.LoadString(f.nameString)), f.command);
        // Just below the button: rect().bottom() is its last row, not the edge under it.
        command = menu.Choose(PopupScreenPoint(button, QPoint(0, button->height())));
    }
    button->ClearHover();
    return command;
}

}  // namespace orvel
