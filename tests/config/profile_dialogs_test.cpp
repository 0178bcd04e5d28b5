#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QUrl>
#include <memory>

#include "config/app/about_dlg.h"
#include "config/app/profile_file_dialog.h"
#include "platform/program_folder.h"
#include "tests/config/qt_app.h"
#include "tests/settings/test_strings.h"

namespace orvel {
namespace {

using testing::QtTest;

TEST_F(QtTest, ProfileFileDialogs) {
    for (ProfileFileMode mode : {ProfileFileMode::kExport, ProfileFileMode::kImport}) {
        std::unique_ptr<QFileDialog> d(MakeProfileFileDialog(nullptr, mode));
        EXPECT_EQ(d->nameFilters(), QStringList{"Gaming Keyboard Profile(*.gkp)"});
        EXPECT_FALSE(d->filter() & QDir::CaseSensitive) << "upper-case .GKP files are offered too";
        EXPECT_EQ(d->defaultSuffix(), "gkp");
        EXPECT_EQ(d->directory().absolutePath().toStdString(), ConfigFolder().string());
        bool save = mode == ProfileFileMode::kExport;
        EXPECT_EQ(d->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(d->fileMode(), save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
    }
}

TEST_F(QtTest, AboutBoxTextsAndLink) {
    testing::NumberedStrings strings;
    CAboutDlg about(strings, nullptr);
    EXPECT_EQ(about.windowTitle(), "S1055");
    EXPECT_EQ(about.findChild<QLabel*>("aboutText")->text(), "S1056");
    EXPECT_TRUE(about.link()->text().contains(ProjectPageUrl().toString()));
    EXPECT_TRUE(ProjectPageUrl().isLocalFile());
    EXPECT_EQ(about.size(), QSize(420, 123)) << "room for the text on one line";
}

}  // namespace
}  // namespace orvel
