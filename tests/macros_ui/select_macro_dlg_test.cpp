// SPDX-License-Identifier: MIT
#include "config/macros_ui/select_macro_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cstring>
#include <memory>

#include "config/macros_ui/core/drop_down_geometry.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/list_box_ex.h"
#include "skin/skin_file.h"
#include "tests/macros_ui/qt_fixture.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

struct FakeHost final : AssignPageHost {
    KeyEntry entry;
    testing::MacroStrings strings;
    FakeHost() { std::memset(&entry, 0, sizeof entry); }
    KeyEntry& WorkingEntry() override { return entry; }
    int KeyIndex() const override { return 3; }
    const LanguageStrings& Strings() const override { return strings; }
};

// The assignment dialog's stand-in: counts the presses its page passes on.
class Dialog final : public QWidget {
  public:
    int presses = 0;

  protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class SelectMacroDlgTest : public testing::QtTest {
  protected:
    void SetUp() override {
        if (!fs::exists(testing::kSkins / kSkinMacro)) GTEST_SKIP() << "no skins in the bundle";
        page = std::make_unique<CSelectMacroDlg>(host, &dialog, library, testing::kSkins);
        dialog.resize(800, 600);
        page->move(20, 30);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    void TearDown() override { page.reset(); }
    QRect Anchor() {
        return ToQRect(SkinFile::Load(testing::kSkins, kSkinMacro).Rect(kSelectMacroDropDownKey));
    }

    FakeHost host;
    MacroLibrary library;
    Dialog dialog;
    std::unique_ptr<CSelectMacroDlg> page;
};

TEST_F(SelectMacroDlgTest, ChoosingFromTheListFillsTheWorkingEntry) {
    testing::AddMacros(library, 3);
    host.entry.functionKind = kKindKeys;
    host.entry.functionGroup = kGroupSingleKey;
    page->ShowPage();
    EXPECT_EQ(host.entry.functionGroup, kGroupMacro);
    EXPECT_EQ(page->dropDownButton()->Caption(), "");
    EXPECT_EQ(page->dropDownButton()->geometry(), Anchor());

    page->dropDownButton()->click();
    DropDownList* list = page->dropDown();
    ASSERT_NE(list, nullptr);
    const QRect a = Anchor();
    EXPECT_EQ(list->pos(), page->mapToGlobal(QPoint(a.left(), a.bottom() + 2)));
    EXPECT_EQ(list->width(), kMacroPageListWidth);
    EXPECT_TRUE(list->list()->selectedItems().isEmpty());

    list->list()->setCurrentRow(1);
    QApplication::processEvents();
    EXPECT_EQ(page->dropDown(), nullptr);
    EXPECT_EQ(page->dropDownButton()->Caption(), "Macro2");
    EXPECT_EQ(host.entry.macroIndex, 1);
    EXPECT_EQ(host.entry.displayName.str(), u"Macro2");

    // Shown again, the page keeps the chosen macro and opens the list on it.
    page->ShowPage();
    EXPECT_EQ(page->dropDownButton()->Caption(), "Macro2");
    page->dropDownButton()->click();
    ASSERT_NE(page->dropDown(), nullptr);
    EXPECT_TRUE(page->dropDown()->list()->item(1)->isSelected());
}

TEST_F(SelectMacroDlgTest, TheButtonTogglesTheListAndAnEmptyLibraryOpensNothing) {
    page->ShowPage();
    page->dropDownButton()->click();
    EXPECT_EQ(page->dropDown(), nullptr);

    testing::AddMacros(library, 2);
    page->dropDownButton()->click();
    EXPECT_NE(page->dropDown(), nullptr);
    page->dropDownButton()->click();
    EXPECT_EQ(page->dropDown(), nullptr);
    page->dropDownButton()->click();
    page->CloseDropDown();
    EXPECT_EQ(page->dropDown(), nullptr);
}

TEST_F(SelectMacroDlgTest, ABackgroundPressClosesTheListAndReachesTheDialog) {
    testing::AddMacros(library, 2);
    page->ShowPage();
    page->dropDownButton()->click();
    ASSERT_NE(page->dropDown(), nullptr);
    QTest::mousePress(page.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(page->dropDown(), nullptr);
    EXPECT_EQ(dialog.presses, 1);
}

}  // namespace
}  // namespace orvel
