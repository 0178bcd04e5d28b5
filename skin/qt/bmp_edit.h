// SPDX-License-Identifier: MIT
#pragma once
// CBmpEdit: the skinned edit field. Every change of its text (after its filters) is posted
// to its parent as WM_BITMAPEDIT_KILLFOCUS with parameters 0. Enter and Escape do nothing:
// they neither change the text nor reach the window.

#include <QLineEdit>
#include <cstdint>

#include "skin/edit_filter.h"

namespace orvel {

class CBmpEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CBmpEdit(QWidget* parent = nullptr);

    // Tenths of a point (200 = 20 pt), the skin face. The font is used only where its height
    // fits the field.
    void SetFontSize(int tenthsOfPoint);
    // Colours as 0x00BBGGRR.
    void SetTextColor(uint32_t colorref);
    void SetBackgroundColor(uint32_t colorref);
    void SetDecimalFilter(bool on) { filters_.decimal = on; }
    void SetHexFilter(bool on) { filters_.hexadecimal = on; }
    // Off (the default): the text starts 5 pixels in; either way it is centred vertically.
    void SetNoTextInset(bool on);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void OnTextChanged(const QString& text);
    void ApplyColors();
    void ApplyFont();

    int fontSize_ = 200;
    uint32_t textColor_ = 0xFFFFFF;
    uint32_t backgroundColor_ = 0x4D4D4D;
    EditFilters filters_;
    bool noTextInset_ = false;
    bool refiltering_ = false;
};

}  // namespace orvel
