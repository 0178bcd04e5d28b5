// SPDX-License-Identifier: MIT
#pragma once
// The drop-down list of macros: a borderless popup under a drop-down button that lists every
// macro of the library by name. A choice (selection change or double click) is posted to the
// owner as WM_LIST_CHOICE (row, list kind); the list never closes itself, its owner destroys it.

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

    CListBoxEx* list() const { return list_; }
    int listKind() const { return kind_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void PostChoice();

    QWidget* owner_;
    int kind_;
    QImage background_;
    CListBoxEx* list_;
};

using DropDownList = CDlgMenuFunc;

}  // namespace orvel
