// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>

#include "config/assign/media_dlg.h"
#include "config/assign/media_menu.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/ex_menu.h"
#include "skin/skin_file.h"
#include "tests/config/qt_app.h"
#include "tests/settings/test_strings.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
const fs::path kSkins = fs::path(ORVEL_BUNDLE_DIR) / "skins";

struct Host final : AssignPageHost {
    KeyEntry entry;
    testing::NumberedStrings strings;
    Host() { std::memset(&entry, 0, sizeof entry); }
    KeyEntry& WorkingEntry() override { return entry; }
    int KeyIndex() const override { return 7; }
    const LanguageStrings& Strings() const override { return strings; }
};

class MediaPageTest : public testing::QtTest {
  protected:
    void SetUp() override {
        if (!fs::exists(kSkins / kSkinMedia)) GTEST_SKIP() << "no skins in the bundle";
        page = std::make_unique<CMediaDlg>(host, nullptr, kSkins);
    }
    QString Caption() const { return page->dropDown()->Caption(); }

    Host host;
    std::unique_ptr<CMediaDlg> page;
};

TEST_F(MediaPageTest, TakesOverAnotherFunctionAndFollowsTheChosenCommand) {
    EXPECT_EQ(page->dropDown()->geometry(), ToQRect(SkinFile::Load(kSkins, kSkinMedia).Rect(1)));
    host.entry.functionGroup = kGroupSingleKey;
    host.entry.keyCode1 = 0x04;
    page->ShowPage();
    EXPECT_EQ(host.entry.functionKind, 0xA4);
    EXPECT_EQ(host.entry.keyCode1, 0x7C);
    EXPECT_EQ(Caption(), "S1003");

    page->OnCommand(1010);
    EXPECT_EQ(host.entry.functionKind, 0x25);
    EXPECT_EQ(host.entry.keyCode1, 0x7F);
    EXPECT_EQ(host.entry.functionGroup, kGroupMedia);
    EXPECT_EQ(Caption(), "S1012");

    page->OnCommand(0);  // the menu closed without a choice
    page->OnCommand(2000);
    EXPECT_EQ(host.entry.functionKind, 0x25);
    EXPECT_EQ(Caption(), "S1012");

    page->OnCommand(1020);  // in the page's range, named by no row
    EXPECT_EQ(host.entry.functionKind, 0xA4);
    EXPECT_EQ(Caption(), "S1003");
}

TEST_F(MediaPageTest, TheMenuListsTheEighteenFunctionsBelowTheButton) {
    page->show();
    QList<QAction*> seen;
    QPoint menuAt;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        seen = menu->actions();
        menuAt = menu->pos();
        menu->setActiveAction(menu->actions().at(9));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    int command = ChooseMediaCommand(page->dropDown(), host.strings);
    ASSERT_EQ(seen.size(), 18);
    EXPECT_EQ(command, 1010);
    // The menu's top edge is the first row under the button, not the button's own last row.
    const QRect button(page->dropDown()->mapToGlobal(QPoint(0, 0)), page->dropDown()->size());
    EXPECT_EQ(menuAt, QPoint(button.left(), button.top() + button.height()));
    EXPECT_FALSE(page->dropDown()->IsHover());
}

}  // namespace
}  // namespace orvel
