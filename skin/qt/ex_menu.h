// SPDX-License-Identifier: MIT
#pragma once
// CExMenu: the owner-drawn popup menu. White rows of 20 pixels (18 and a 2-pixel margin),
// separators of 5 with a line in the accent colour, the selected row filled with
// RGB(0, 122, 204), captions in the skin face at 15 pixels; a trademark item carries a small "TM".
// The frame is the process-wide three-line frame (menu_frame.h).

#include <QMenu>

namespace orvel {

// The rows' colours, process-wide; the theme sets them once at program start.
struct MenuRowColors {
    QColor background, highlight, separator, text, highlightedText;
};
MenuRowColors CurrentMenuRowColors();
void SetMenuRowColors(const MenuRowColors& colors);

class CExMenu : public QMenu {
    Q_OBJECT
  public:
    explicit CExMenu(QWidget* parent = nullptr);

    void AddItem(const QString& caption, int command, bool trademark = false);
    void AddSeparator();
    // Rows are at least this wide, and at least 8 pixels per character of the longest caption.
    void SetItemWidth(int width);
    int ItemWidth() const { return itemWidth_; }

    // Opens at `globalPos` and returns the chosen command, or 0 when nothing was chosen.
    int Choose(const QPoint& globalPos);

  signals:
    void commandChosen(int command);

  private:
    int itemWidth_ = 0;
};

// The command an action of a CExMenu stands for.
int MenuCommand(const QAction* action);

}  // namespace orvel
