// SPDX-License-Identifier: MIT
#include "config/macros_ui/drop_down_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "config/macros_ui/core/drop_down_geometry.h"
#include "platform/window_messages.h"
#include "skin/qt/list_box_ex.h"
#include "skin/skin_file.h"
#include "tests/macros_ui/qt_fixture.h"

namespace orvel {
namespace {

using testing::Posted;

class DropDownListTest : public testing::QtTest {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(testing::kSkins / kListMaskImage)) {
            GTEST_SKIP() << "no skins in the bundle";
        }
        owner.show();
    }
    std::unique_ptr<DropDownList> Open(int macros, int selectedRow = -1, int kind = kMacroListKind,
                                       const std::filesystem::path& skins = testing::kSkins) {
        library.Clear();
        testing::AddMacros(library, macros);
        DropDownOptions o;
        o.owner = &owner;
        o.position = QPoint(100, 120);
        o.width = kMacroPageListWidth;
        o.visibleRows = DropDownVisibleRows(library.size());
        o.listKind = kind;
        o.selectedRow = selectedRow;
        auto list = std::make_unique<DropDownList>(o, library, skins);
        QApplication::processEvents();
        return list;
    }
    void Click(DropDownList& d, int row, bool twice = false) {
        CListBoxEx* list = d.list();
        QPoint at = list->visualItemRect(list->item(row)).center();
        if (twice) {
            // The second click of a double click, as the window system delivers it.
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        }
        QApplication::processEvents();
    }

    testing::MessageSink owner;
    MacroLibrary library;
};

TEST_F(DropDownListTest, ThreeMacrosMakeA72PixelListShapedByTheMask) {
    auto d = Open(3);
    EXPECT_EQ(d->size(), QSize(kMacroPageListWidth, 72));
    EXPECT_EQ(d->pos(), QPoint(100, 120));
    EXPECT_FALSE(d->mask().isEmpty());
    ASSERT_EQ(d->list()->count(), 3);
    EXPECT_EQ(d->list()->item(2)->text(), "Macro3");
    EXPECT_EQ(d->list()->objectName(), "4113");
    EXPECT_EQ(d->list()->geometry(), QRect(0, 0, kMacroPageListWidth, 72));
    // Nothing selected and nothing posted until the user picks.
    EXPECT_TRUE(d->list()->selectedItems().isEmpty());
    EXPECT_TRUE(owner.posted.empty());
}

TEST_F(DropDownListTest, TwentyFiveMacrosShowTenRowsAndScroll) {
    auto d = Open(25);
    EXPECT_EQ(d->height(), 240);
    EXPECT_EQ(d->list()->count(), 25);
    EXPECT_GT(d->list()->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(d->list()->verticalScrollBar()->isVisibleTo(d.get()));
}

TEST_F(DropDownListTest, ListsThatFitShowNoScrollBar) {
    for (int count : {1, 3, 10}) {
        auto d = Open(count);
        EXPECT_FALSE(d->list()->verticalScrollBar()->isVisibleTo(d.get())) << count;
    }
}

TEST_F(DropDownListTest, TheOpeningSelectionPostsNothingAndAChoicePostsItsRow) {
    auto d = Open(4, 2);
    EXPECT_TRUE(d->list()->item(2)->isSelected());
    EXPECT_TRUE(owner.posted.empty());
    Click(*d, 1);
    ASSERT_FALSE(owner.posted.empty());
    EXPECT_EQ(owner.posted.back(), (Posted{WM_LIST_CHOICE, 1, kMacroListKind}));
    EXPECT_TRUE(d->isVisible());  // the owner closes it, not the list
}

TEST_F(DropDownListTest, DoubleClickOnTheSelectedRowPostsItAgain) {
    auto d = Open(3, 0);
    Click(*d, 0, true);
    EXPECT_EQ(owner.posted, (std::vector<Posted>{{WM_LIST_CHOICE, 0, kMacroListKind}}));
}

// From the keyboard the list is a combo box's: the arrows move the highlight and choose
// nothing, Return chooses the highlighted row, Escape asks to close without a choice.
TEST_F(DropDownListTest, ArrowsHighlightReturnChoosesEscapeCloses) {
    const struct {
        int macros, opened;
        std::vector<Qt::Key> arrows;
        int chosen;
    } cases[] = {
        {3, -1, {Qt::Key_Down}, 0},
        {3, -1, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 0},
        {3, 0, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 2},  // stops at the last row
        {1, -1, {Qt::Key_Down}, 0},
        {4, 2, {Qt::Key_Up}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.macros * 10 + c.chosen);
        owner.posted.clear();
        auto d = Open(c.macros, c.opened);
        for (Qt::Key k : c.arrows) QTest::keyClick(d->list(), k);
        QApplication::processEvents();
        EXPECT_TRUE(owner.posted.empty()) << "an arrow chose";
        QTest::keyClick(d->list(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(owner.posted, (std::vector<Posted>{{WM_LIST_CHOICE, c.chosen, kMacroListKind}}));
    }
    // A click on the row the arrows highlighted chooses it.
    owner.posted.clear();
    auto d = Open(3, -1);
    QTest::keyClick(d->list(), Qt::Key_Down);
    Click(*d, 0);
    EXPECT_EQ(owner.posted, (std::vector<Posted>{{WM_LIST_CHOICE, 0, kMacroListKind}}));

    owner.posted.clear();
    int dismissed = 0;
    QObject::connect(d.get(), &DropDownList::dismissed, [&] { ++dismissed; });
    QTest::keyClick(d->list(), Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(owner.posted.empty());
}

TEST_F(DropDownListTest, WithoutItsImageOrForAnotherKindTheListIsRectangular) {
    auto empty = testing::MakeMacroTempDir();
    auto d = Open(3, -1, kMacroListKind, empty);
    EXPECT_TRUE(d->mask().isEmpty());
    EXPECT_EQ(d->list()->count(), 3);
    auto other = Open(3, -1, 2);
    EXPECT_TRUE(other->mask().isEmpty());
    EXPECT_EQ(other->list()->count(), 0);
    std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace orvel
