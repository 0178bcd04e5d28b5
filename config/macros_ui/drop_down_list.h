// SPDX-License-Identifier: MIT
#pragma once
// The drop-down list of macros: a borderless popup under a drop-down button that lists every
// macro of the library by name. A choice (selection change or double click) is posted to the
// owner as WM_LIST_CHOICE (row, list kind); the list never closes itself, its owner destroys it.
// From the keyboard it works as a combo box's list: Up and Down move the highlight without
// choosing, Return chooses the highlighted row, Escape asks the owner to close it.

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <filesystem>

#include "settings/macro_library.h"

namespace orvel {

class CListBoxEx;

struct DropDownOptions {
    QWidget* owner = nullptr;  // receives the choice; also the popup's parent
    QPoint position;           // screen position of the top-left corner
    int width = 0;
    int visibleRows = 0;
    int listKind = 0;
    int selectedRow = -1;  // -1: nothing selected
    QString name;          // what a screen reader calls the list
};

inline constexpr int kDropDownListControlId = 4113;

class CDlgMenuFunc final : public QWidget {
    Q_OBJECT
  public:
    // Builds the popup and shows it.
    CDlgMenuFunc(const DropDownOptions& options, const MacroLibrary& library,
                 const std::filesystem::path& skinFolder);
    ~CDlgMenuFunc() override;

    CListBoxEx* list() const { return list_; }
    int listKind() const { return kind_; }

  signals:
    // Escape: the user leaves the list without a choice; the owner closes it.
    void dismissed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PostChoice();
    void MoveHighlight(int by);
    int Highlighted() const;  // -1: no row is lit

    QWidget* owner_;
    int kind_;
    QImage background_;
    CListBoxEx* list_;
    bool keyHighlight_ = false;  // the selection shown was moved by the keys, not chosen
};

using DropDownList = CDlgMenuFunc;

}  // namespace orvel
