// SPDX-License-Identifier: MIT
// The message box of a file that could not be saved: what it says, and that one box serves
// config's own failures and the agent's reports alike.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <cerrno>
#include <fstream>
#include <utility>

#include "config/app/save_failure_box.h"
#include "settings/save_failure.h"
#include "skin/language_module.h"
#include "tests/config/qt_app.h"

namespace orvel {
namespace {

const LanguageModule& English() {
    static const LanguageModule module =
        LanguageModule::Load(std::filesystem::path(ORVEL_BUNDLE_DIR) / "lan.dll");
    return module;
}

std::vector<QMessageBox*> VisibleBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.push_back(box);
    }
    return boxes;
}

class SaveFailureBoxTest : public testing::QtTest {};

TEST_F(SaveFailureBoxTest, SaysWhichFileAndWhy) {
    struct Case {
        SavedFile which;
        int error;
        bool kept;
        const char* text;
    } cases[] = {
        {kSavedSettingsFile, ENOSPC, true,
         "The settings could not be saved:\n/c/Config.data\n\nThe disk is full.\n"
         "The previous file is unchanged."},
        {kSavedMacroLibrary, EACCES, true,
         "The macro library could not be saved:\n/c/Config.data\n\n"
         "There is no permission to write this file.\nThe previous file is unchanged."},
        {kSavedSettingsFile, EFBIG, true,
         "The settings could not be saved:\n/c/Config.data\n\n"
         "The file would be larger than the system allows.\nThe previous file is unchanged."},
        {kSavedSettingsFile, EIO, true,
         "The settings could not be saved:\n/c/Config.data\n\n"
         "The system reported: Input/output error (5)\nThe previous file is unchanged."},
        {kSavedMacroLibrary, ENOSPC, false,
         "The macro library could not be saved:\n/c/Config.data\n\nThe disk is full.\n"
         "No file had been saved there before: nothing is saved yet."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveFailureText(English(), c.which, "/c/Config.data", c.error, c.kept),
                  QString::fromUtf8(c.text))
            << c.error;
    }
}

TEST_F(SaveFailureBoxTest, OwnFailuresAndTheAgentsShareOneBox) {
    QWidget owner;
    owner.show();
    {
        SaveFailureBox box(&owner, English());
        ReportSaveFailure(kSavedMacroLibrary, "/c/sequence.dat", ENOSPC);
        EXPECT_TRUE(VisibleBoxes().empty()) << "shown from the loop, after the save returned";
        QApplication::processEvents();
        auto boxes = VisibleBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->windowTitle(), QStringLiteral("Orvel - not saved"));
        EXPECT_TRUE(boxes[0]->text().startsWith(
            QStringLiteral("The macro library could not be saved:\n/c/sequence.dat\n")));

        box.OnAgentReport(kSavedSettingsFile, EACCES);  // WM_SAVE_FAILED from the agent
        boxes = VisibleBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0]->text().startsWith(QStringLiteral("The settings could not be saved:")));
        EXPECT_TRUE(boxes[0]->text().contains(QStringLiteral("There is no permission")));
    }
    // Without a box, a failure only reaches the debug output.
    ReportSaveFailure(kSavedSettingsFile, "/c/Config.data", ENOSPC);
    QApplication::processEvents();
    EXPECT_TRUE(VisibleBoxes().empty());
}

// Whether a file was there before is what the box says about it: a failed save replaces
// nothing, so a file that exists is the previous one, kept.
TEST_F(SaveFailureBoxTest, SaysWhetherAPreviousFileIsKept) {
    char dirTemplate[] = "/tmp/orvel-savebox-XXXXXX";
    const std::filesystem::path dir = mkdtemp(dirTemplate);
    const std::filesystem::path kept = dir / "Config.data";
    std::ofstream(kept) << "old";
    QWidget owner;
    owner.show();
    SaveFailureBox box(&owner, English());
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {dir / "sequence.dat", "No file had been saved there before: nothing is saved yet."},
        {kept, "The previous file is unchanged."},
    };
    for (const auto& [path, ending] : cases) {
        SCOPED_TRACE(path.string());
        ReportSaveFailure(kSavedMacroLibrary, path, ENOSPC);
        QApplication::processEvents();
        auto boxes = VisibleBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        const QString text = boxes[0]->text();
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(ending))) << text.toStdString();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvel
