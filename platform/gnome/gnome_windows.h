// SPDX-License-Identifier: MIT
#pragma once
// Every window of a GNOME session, Wayland ones too, as Orvel's shell extension lists them:
// asked once, with a time limit, for the link chooser.

#include <QDBusConnection>
#include <chrono>
#include <vector>

#include "platform/foreground_source.h"

namespace orvel::gnome {

// Empty when the extension is not there or does not answer within `limit`.
std::vector<ForegroundWindow> ListWindows(QDBusConnection bus, std::chrono::milliseconds limit);

}  // namespace orvel::gnome
