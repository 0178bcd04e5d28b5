// SPDX-License-Identifier: MIT
#include "config/app/damaged_settings_notice.h"

#include <QMessageBox>

#include "config/app/qt_text.h"
#include "platform/debug_output.h"
#include "settings/settings_file.h"
#include "skin/string_ids.h"

namespace orvel {

QString DamagedSettingsText(const LanguageStrings& strings, const std::filesystem::path& path,
                            std::uintmax_t size) {
    auto text = [&](int id) { return ToQString(strings.LoadString(id)); };
    return text(str::kDamagedSettingsText) + QLatin1Char('\n') +
           QString::fromStdString(path.string()) + QLatin1String("\n\n") +
           text(str::kDamagedSettingsSize)
               .arg(QString::number(size), QString::number(sizeof(SettingsRecord)),
                    QString::fromStdString(DamagedSettingsFilePath(path).filename().string()));
}

void ShowDamagedSettingsNotice(QWidget* owner, const LanguageStrings& strings) {
    const std::filesystem::path path = SettingsFilePath();
    const auto size = DamagedSettingsFileSize(path);
    if (!size) return;
    const QString text = DamagedSettingsText(strings, path, *size);
    DebugPrintf("config: damaged settings notice shown: %s\n",
                text.toUtf8().replace('\n', ' ').constData());
    auto* box = new QMessageBox(QMessageBox::Warning,
                                ToQString(strings.LoadString(str::kDamagedSettingsCaption)), text,
                                QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

}  // namespace orvel
