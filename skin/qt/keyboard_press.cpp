// SPDX-License-Identifier: MIT
#include "skin/qt/keyboard_press.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

#include "skin/qt/bitmap_btn.h"

namespace orvel {

bool IsEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool PressFocusedButton(QWidget* window) {
    QWidget* focus = window ? window->focusWidget() : nullptr;
    auto* button = qobject_cast<QAbstractButton*>(focus);
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    if (auto* skinned = qobject_cast<CBitmapBtn*>(button))
        skinned->Press();
    else
        button->click();
    return true;
}

bool TakeDialogKey(QWidget* window, QObject* watched, QEvent* event,
                   const std::function<void()>& leave) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!w || w->window() != window) return false;
    const bool enter = IsEnterKey(*key);
    if (!enter && key->key() != Qt::Key_Escape) return false;
    if (enter) {
        // Enter on something else than a button (a capturing field) is that control's own.
        auto* focus = qobject_cast<QAbstractButton*>(window->focusWidget());
        if (!focus) return false;
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) PressFocusedButton(window);
        return true;
    }
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() && leave) leave();
    return true;
}

}  // namespace orvel
