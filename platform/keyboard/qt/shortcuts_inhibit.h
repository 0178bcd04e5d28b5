// SPDX-License-Identifier: MIT
#pragma once
// While keys are captured only inside this application's own windows (Wayland without
// readable input devices), the compositor still acts on its own shortcuts (Super, Alt+Tab)
// before any window sees them. This asks it to pass every key to one window instead, and says
// so on that window where it cannot.

#include <QPointer>
#include <QString>
#include <memory>

class QLabel;
class QWidget;

namespace orvel {

class ShortcutsInhibitor {
  public:
    virtual ~ShortcutsInhibitor() = default;
};

// For as long as the result lives: the compositor lets every key through to `window`. Nothing
// is done where capture does not depend on the focused window (an X server grab, the input
// devices) or where the window is not a Wayland surface. Where the compositor cannot be asked,
// `desktopKeepsKeys` is shown at the bottom left of `window` instead.
std::unique_ptr<ShortcutsInhibitor> InhibitDesktopShortcuts(QWidget* window,
                                                            const QString& desktopKeepsKeys);

}  // namespace orvel
