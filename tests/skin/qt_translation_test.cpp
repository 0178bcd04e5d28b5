// SPDX-License-Identifier: MIT
// Qt's own texts follow the user's language where Debian's Qt translations are installed.
#include "skin/qt/qt_translation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>

#include "platform/program_folder.h"

namespace orvel {
namespace {

QString CancelText() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

TEST(QtTranslation, StandardButtonsInTheLocalesLanguage) {
    const QString german = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm";
    if (!QFileInfo::exists(german)) GTEST_SKIP() << "Qt's German translation is not installed";
    // The built bundle, with its English default and the German module in lang/.
    OverrideProgramFolder(ORVEL_BUNDLE_DIR);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");

    setenv("LANG", "C.UTF-8", 1);
    EXPECT_EQ(InstallQtTranslation(*qApp), nullptr);
    EXPECT_EQ(CancelText(), "Cancel");

    setenv("LANG", "de_DE.UTF-8", 1);
    QTranslator* translator = InstallQtTranslation(*qApp);
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(CancelText(), "Abbrechen");
    QCoreApplication::removeTranslator(translator);
    delete translator;
    setenv("LANG", "C.UTF-8", 1);
    OverrideProgramFolder({});
}

}  // namespace
}  // namespace orvel
