// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QLineEdit>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <thread>

#include "config/app/about_dlg.h"
#include "config/app/installed_games.h"
#include "config/app/profile_file_dialog.h"
#include "config/app/program_chooser.h"
#include "platform/program_folder.h"
#include "skin/language_module.h"
#include "skin/string_ids.h"
#include "tests/config/qt_app.h"
#include "tests/settings/test_strings.h"

namespace orvel {
namespace {

using testing::QtTest;

TEST_F(QtTest, ProfileFileDialogs) {
    const LanguageModule english =
        LanguageModule::Load(std::filesystem::path(ORVEL_BUNDLE_DIR) / "lang" / "lan-en.dll");
    const LanguageModule german =
        LanguageModule::Load(std::filesystem::path(ORVEL_BUNDLE_DIR) / "lang" / "lan-de.dll");
    for (ProfileFileMode mode : {ProfileFileMode::kExport, ProfileFileMode::kImport}) {
        // The file type follows the user's language; the pattern is the same in every one.
        std::unique_ptr<QFileDialog> de(
            MakeProfileFileDialog(nullptr, mode, InitialProfileFileName(), german));
        EXPECT_EQ(de->nameFilters(), QStringList{"Tastaturprofil (*.gkp)"});
        std::unique_ptr<QFileDialog> d(
            MakeProfileFileDialog(nullptr, mode, InitialProfileFileName(), english));
        EXPECT_EQ(d->nameFilters(), QStringList{"Gaming Keyboard Profile (*.gkp)"});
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

// Browse offers the programs of a folder: with the Linux filter the files this user may run
// (and folders to go into), with the Windows one the .exe files whatever their permissions.
TEST_F(QtTest, BrowseListsProgramsNotEveryFile) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/orvel-browse-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    auto make = [&](const char* name, fs::perms perms) {
        std::ofstream(dir / name) << "x";
        fs::permissions(dir / name, perms);
    };
    make("runme", fs::perms::owner_all);
    make("notes.txt", fs::perms::owner_read | fs::perms::owner_write);
    make("game.exe", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(dir / "sub");

    // The two filters as the language module words them: the patterns are part of the text.
    struct FilterStrings final : LanguageStrings {
        std::u16string LoadString(int id) const override {
            if (id == str::kChooserLinuxPrograms) return u"Programs (*)";
            if (id == str::kChooserWindowsPrograms) return u"Windows programs (*.exe)";
            return u"";
        }
    } strings;
    QFileDialog dialog;
    SetUpProgramFileDialog(dialog, strings, QString::fromStdString(dir.string()));
    dialog.show();
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    auto shown = [&] {
        std::set<std::string> names;
        const QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            const QModelIndex row = model->index(r, 0, view->rootIndex());
            if (model->flags(row) & Qt::ItemIsEnabled)
                names.insert(row.data().toString().toStdString());
        }
        return names;
    };
    const std::set<std::string> linux{"runme", "sub"}, windows{"game.exe", "sub"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == linux; }, 5000))
        << "shown: " << ::testing::PrintToString(shown());

    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(1);
    emit types->textActivated(types->itemText(1));  // as a user's choice of the second filter
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == windows; }, 5000))
        << "shown: " << ::testing::PrintToString(shown());
    fs::remove_all(dir);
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

// The installed games beside the running programs: read on a thread of their own while the
// chooser is already open, listed with their library, filtered as the user types; the link
// of the chosen game is what is stored.
TEST_F(QtTest, LinkChooserListsTheInstalledGamesReadAwayFromTheWindow) {
    testing::NumberedStrings strings;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id readOn;
    using games::GameLibrary;
    InstalledGames installed(nullptr, [&] {
        readOn = std::this_thread::get_id();
        released.wait();  // a library on a slow disk
        return std::vector<games::InstalledGame>{
            {"Dota 2", GameLibrary::kSteam, "steam:570", {}},
            {"Diablo II", GameLibrary::kLutris, "/games/d2/Game.exe", {}},
            {"Fortnite", GameLibrary::kHeroic, "heroic:Fortnite", {}},
        };
    });
    installed.Start();

    ListedWindows listed;
    listed.windows = {{10, "Shell", std::nullopt}};
    listed.choices = {{"xterm", "Shell", 0}};
    CProgramChooserDlg d(strings, std::move(listed), nullptr, &installed);
    QTreeView* view = d.gameView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), 0);
    bool reading = false;
    for (auto* label : d.findChildren<QLabel*>())
        reading |= label->text() == "S1274" && !label->isHidden();
    EXPECT_TRUE(reading) << "the window says it is reading";

    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() == 3; }, 10000));
    EXPECT_NE(readOn, std::this_thread::get_id());
    const auto shown = [&] {
        std::vector<std::string> rows;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            rows.push_back(view->model()->index(r, 0).data().toString().toStdString() + " | " +
                           view->model()->index(r, 1).data().toString().toStdString());
        return rows;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"Dota 2 | Steam", "Diablo II | Lutris",
                                                 "Fortnite | Heroic"}));
    QTest::keyClicks(d.filter(), "DI");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Diablo II | Lutris"}));
    d.filter()->clear();

    // The running program was selected first; a game chosen takes its place.
    view->setCurrentIndex(view->model()->index(2, 0));
    EXPECT_TRUE(d.list()->selectedItems().isEmpty());
    for (auto* b : d.findChildren<QPushButton*>())
        if (b->text() == "S8") b->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.choice(), u"heroic:Fortnite");
}

}  // namespace
}  // namespace orvel
