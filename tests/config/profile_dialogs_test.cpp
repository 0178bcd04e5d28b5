// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <memory>

#include "config/app/about_dlg.h"
#include "config/app/profile_file_dialog.h"
#include "config/app/program_chooser.h"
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
    ASSERT_NE(about.findChild<QPushButton*>(), nullptr);
    EXPECT_EQ(about.findChild<QPushButton*>()->text(), "S8") << "the language module's OK";
    EXPECT_TRUE(about.link()->text().contains(ProjectPageUrl().toString()));
    EXPECT_TRUE(ProjectPageUrl().isLocalFile());
    EXPECT_EQ(about.size(), QSize(420, 123)) << "room for the text on one line";
}

// The chooser stores the program's name, never the text shown beside its title.
TEST_F(QtTest, LinkChooserListsProgramsAndStoresTheChosenName) {
    testing::NumberedStrings strings;
    auto chooser = [&] {
        ListedWindows listed;
        listed.windows = {{10, "Shell", std::nullopt},
                          {11, "Racing Game", WindowIcon{2, 1, {0xFFFF0000u, 0xFF00FF00u}}}};
        listed.choices = {{"racer", "Racing Game", 1}, {"xterm", "Shell", 0}};
        return std::make_unique<CProgramChooserDlg>(strings, std::move(listed), nullptr);
    };
    auto button = [](QDialog& d, const QString& text) {
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return static_cast<QPushButton*>(nullptr);
    };

    auto d = chooser();
    EXPECT_EQ(d->windowTitle(), "S1257");
    ASSERT_EQ(d->list()->count(), 2);
    EXPECT_EQ(d->list()->item(0)->text(), QString::fromUtf8("racer  —  Racing Game"));
    EXPECT_FALSE(d->list()->item(0)->icon().isNull()) << "the window's icon";
    EXPECT_TRUE(d->list()->item(1)->icon().isNull());
    d->list()->setCurrentRow(1);
    button(*d, "S8")->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->choice(), u"xterm");

    d = chooser();
    button(*d, "S1259")->click();  // None
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(d->choice().empty());
    ASSERT_NE(button(*d, "S1258"), nullptr) << "Browse...";

    d = chooser();
    button(*d, "S9")->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

}  // namespace
}  // namespace orvel
