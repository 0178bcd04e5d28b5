// SPDX-License-Identifier: MIT
#pragma once
// The three keys that press a focused control, as the keyboard sends them, for tables of cases.

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <array>

namespace orvel::testing {

struct KeyboardPress {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

inline constexpr std::array<KeyboardPress, 3> kPressingKeys = {{
    {"Space", Qt::Key_Space, Qt::NoModifier},
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
}};

// Gives `target` the keyboard focus, as Tab would, and presses and releases the key on it.
inline void PressOn(QWidget* target, const KeyboardPress& press) {
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, press.key, press.modifiers);
    QApplication::processEvents();
}

}  // namespace orvel::testing
