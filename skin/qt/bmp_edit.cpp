// SPDX-License-Identifier: MIT
#include "skin/qt/bmp_edit.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include "platform/window_messages.h"
#include "skin/qt/posted_message.h"
#include "skin/qt/skin_font.h"

namespace orvel {
namespace {

QColor FromColorref(uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

}  // namespace

CBmpEdit::CBmpEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setAutoFillBackground(true);
    SetNoTextInset(false);
    ApplyColors();
    ApplyFont();
    connect(this, &QLineEdit::textChanged, this, &CBmpEdit::OnTextChanged);
}

void CBmpEdit::SetFontSize(int tenthsOfPoint) {
    fontSize_ = tenthsOfPoint;
    ApplyFont();
}

void CBmpEdit::SetTextColor(uint32_t colorref) {
    textColor_ = colorref;
    ApplyColors();
}

void CBmpEdit::SetBackgroundColor(uint32_t colorref) {
    backgroundColor_ = colorref;
    ApplyColors();
}

void CBmpEdit::SetNoTextInset(bool on) {
    noTextInset_ = on;
    setTextMargins(on ? 0 : 5, 0, 0, 0);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CBmpEdit::ApplyColors() {
    QPalette pal = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, FromColorref(backgroundColor_));
        pal.setColor(g, QPalette::Window, FromColorref(backgroundColor_));
        pal.setColor(g, QPalette::Text, FromColorref(textColor_));
    }
    setPalette(pal);
}

void CBmpEdit::ApplyFont() {
    QFont font = SkinFontPoints(fontSize_ / 10.0);
    if (QFontMetrics(font).height() <= height()) setFont(font);
}

void CBmpEdit::OnTextChanged(const QString& text) {
    // Setting the filtered text changes it once more; that inner change is the same change.
    if (refiltering_) return;
    std::u16string filtered = FilterEditText(text.toStdU16String(), filters_);
    if (filtered != text.toStdU16String()) {
        refiltering_ = true;
        setText(QString::fromStdU16String(filtered));
        refiltering_ = false;
    }
    update();
    PostWindowMessage(parentWidget(), WM_BITMAPEDIT_KILLFOCUS, 0, 0);
}

void CBmpEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // The text stays as it is; the window decides what the key does there.
            event->ignore();
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

void CBmpEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    ApplyFont();
}

}  // namespace orvel
