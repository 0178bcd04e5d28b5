// SPDX-License-Identifier: MIT
#pragma once
// The notice that the settings file has the wrong size: it was read as far as it goes (the
// format has no checksum, so nothing else tells), and is kept aside before it is saved over.

#include <QString>
#include <cstdint>
#include <filesystem>

#include "settings/language_strings.h"

class QWidget;

namespace orvel {

QString DamagedSettingsText(const LanguageStrings& strings, const std::filesystem::path& path,
                            std::uintmax_t size);
// Shows the notice, not modal, when the settings file is damaged now; nothing otherwise.
void ShowDamagedSettingsNotice(QWidget* owner, const LanguageStrings& strings);

}  // namespace orvel
