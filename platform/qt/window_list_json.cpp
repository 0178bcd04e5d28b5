// SPDX-License-Identifier: MIT
#include "platform/qt/window_list_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {

std::vector<ForegroundWindow> ParseWindowListJson(const QString& json) {
    std::vector<ForegroundWindow> windows;
    for (const QJsonValue& entry : QJsonDocument::fromJson(json.toUtf8()).array()) {
        const QJsonObject window = entry.toObject();
        const double pid = window.value(QLatin1String("pid")).toDouble();
        windows.push_back({pid > 0 && pid <= 2147483647.0 ? pid_t(pid) : 0,
                           window.value(QLatin1String("app_id")).toString().toStdString(),
                           window.value(QLatin1String("title")).toString().toStdString()});
    }
    return windows;
}

}  // namespace orvel
