// SPDX-License-Identifier: MIT
#pragma once
// Every window KWin manages, Wayland ones too, for the link chooser: a one-off script of
// ours, loaded over KWin's scripting interface, hands the list back over D-Bus to the
// connection that asked, within a time limit, and is unloaded again.

#include <QDBusConnection>
#include <QString>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/foreground_source.h"

namespace orvel::kwin {

// The script's text: it calls `service`'s WindowList object with the list as JSON.
QString WindowListScript(const QString& service);

// Empty when KWin is not on `bus` or does not answer within `limit`. `scriptFile` is where
// the script is written for KWin to read.
std::vector<ForegroundWindow> ListWindows(QDBusConnection bus,
                                          const std::filesystem::path& scriptFile,
                                          std::chrono::milliseconds limit);

}  // namespace orvel::kwin
