// SPDX-License-Identifier: MIT
#pragma once
// CGridCtrl: the macro manager's event list. Grid row 0 is the header; row r shows event r-1
// (key name, press or release arrow, delay). Only the delay cells can be edited, in place;
// when the cell editor closes (focus lost, Enter or Escape) its value, limited to 10..65535,
// is written back into the cell and posted to the open macro manager as WM_DELAY_EDITED
// (wParam the value, lParam the grid row it was typed into).

#include <QTableWidget>
#include <functional>
#include <string>

#include "settings/settings_record.h"

namespace orvel {

inline constexpr int kEventGridControlId = 1001;
inline constexpr int kEventGridKeyColumn = 0;
inline constexpr int kEventGridActionColumn = 1;
inline constexpr int kEventGridDelayColumn = 2;

class CGridCtrl final : public QTableWidget {
    Q_OBJECT
  public:
    using KeyNamer = std::function<QString(uint8_t code)>;
    // What a screen reader says for the action arrows.
    struct ActionNames {
        QString pressed;
        QString released;
    };
    CGridCtrl(KeyNamer keyNamer, ActionNames actionNames, QWidget* parent);

    void SetHeader(const QStringList& texts);
    // Rebuilds every event row. An open cell editor is committed first.
    void ShowEvents(const MacroEvent* events, int count);
    // Focus cell (row, 0), scrolled into view, without a selection notification; row 0 is the
    // header and leaves no cell current.
    void FocusRow(int row);
    // Number of grid rows, the header included.
    int GridRowCount() const { return rowCount() + 1; }
    // Text of a cell in grid rows (row 0 the header).
    QString CellText(int row, int column) const;
    // Commits an open cell editor, as losing the focus does.
    void CommitOpenEditor();

  signals:
    // The user moved the selection to grid (row, column).
    void selectionNotified(int row, int column);

  private:
    KeyNamer keyNamer_;
    ActionNames actionNames_;
};

}  // namespace orvel
