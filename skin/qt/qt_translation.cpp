// SPDX-License-Identifier: MIT
#include "skin/qt/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/program_folder.h"
#include "skin/language_choice.h"

namespace orvel {

QTranslator* InstallQtTranslation(QCoreApplication& app) {
    std::string code = ChooseProgramLanguageModule(ProgramFolder()).code;
    if (code.empty()) code = MessagesLanguage(LocaleVariables::FromEnvironment());
    if (code.empty() || code == "en") return nullptr;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QString::fromStdString("qtbase_" + code),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    app.installTranslator(translator);
    return translator;
}

}  // namespace orvel
