// SPDX-License-Identifier: MIT
#include "config/macros_ui/open_macro_manager.h"

#include <QObject>
#include <QPointer>

namespace orvel {
namespace {

QPointer<QObject>& Registered() {
    static QPointer<QObject> window;
    return window;
}

}  // namespace

QObject* OpenMacroManagerWindow() {
    return Registered().data();
}

void SetOpenMacroManagerWindow(QObject* window) {
    Registered() = window;
}

}  // namespace orvel
