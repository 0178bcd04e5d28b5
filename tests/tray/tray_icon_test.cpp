// SPDX-License-Identifier: MIT
#include "agent/tray_icon.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QWidget>

#include "../settings/test_strings.h"
#include "platform/window_messages.h"
#include "settings/language_strings.h"
#include "skin/qt/menu_frame.h"

namespace orvel {
namespace {

QIcon SourceIcon() {
    return QIcon(ORVEL_BUNDLE_DIR "/icons/orvel.png");
}

class TrayIconTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tray_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    testing::NumberedStrings strings;
};

TEST_F(TrayIconTest, TheIconOfOurOwnLoads) {
    EXPECT_FALSE(SourceIcon().isNull());
    EXPECT_FALSE(SourceIcon().pixmap(22, 22).isNull());
}

TEST_F(TrayIconTest, ShownExactlyWhileTheKeyboardIsPresent) {
    CTrayIcon tray(strings, SourceIcon());
    EXPECT_FALSE(tray.shown());
    const struct {
        int deviceState;
        bool shown;
    } steps[] = {{1, true}, {2, false}, {1, true}, {1, true}, {0, false}};
    for (const auto& s : steps) {
        tray.SetDeviceState(s.deviceState);
        EXPECT_EQ(tray.shown(), s.shown) << "deviceState " << s.deviceState;
    }
}

TEST_F(TrayIconTest, MenuHasOpenAsDefaultItemASeparatorAndExit) {
    CTrayIcon tray(strings, SourceIcon());
    const QList<QAction*> items = tray.menu().actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "S1000");
    EXPECT_EQ(tray.menu().defaultAction(), items[0]);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "S1001");
    EXPECT_EQ(tray.trayIcon().contextMenu(), &tray.menu());
    EXPECT_EQ(tray.trayIcon().toolTip(), "S1002");

    QSignalSpy commands(&tray, &CTrayIcon::command);
    items[0]->trigger();
    items[2]->trigger();
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[0][0].toInt(), int(IDM_OPEN_CONFIG));
    EXPECT_EQ(commands[1][0].toInt(), int(IDM_EXIT));
}

TEST_F(TrayIconTest, OnlyTheLeftButtonOpensConfig) {
    CTrayIcon tray(strings, SourceIcon());
    QSignalSpy clicks(&tray, &CTrayIcon::leftClicked);
    QSignalSpy commands(&tray, &CTrayIcon::command);
    for (auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick,
                        QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Unknown})
        emit tray.trayIcon().activated(reason);
    EXPECT_EQ(clicks.size(), 0);
    emit tray.trayIcon().activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(commands.size(), 0);
}

TEST_F(TrayIconTest, LeftClickBringsTheOwnersLastActivePopupToTheFrontFirst) {
    CTrayIcon tray(strings, SourceIcon());
    QSignalSpy clicks(&tray, &CTrayIcon::leftClicked);
    emit tray.trayIcon().activated(QSystemTrayIcon::Trigger);  // no owner yet
    EXPECT_EQ(clicks.size(), 1);

    QWidget owner;
    tray.SetOwnerWindow(&owner);
    emit tray.trayIcon().activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(owner.isVisible()) << "the hidden agent window stays hidden";

    owner.showMinimized();
    QApplication::processEvents();
    emit tray.trayIcon().activated(QSystemTrayIcon::Trigger);
    QApplication::processEvents();
    EXPECT_FALSE(owner.isMinimized());
    EXPECT_TRUE(owner.isActiveWindow());

    // A modal window of the owner's is the one that comes forward; an unrelated one is not.
    QWidget other;
    other.show();
    QWidget dialog(&owner, Qt::Dialog);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(LastActivePopup(&owner), &dialog);
    EXPECT_EQ(LastActivePopup(&other), &other);
    emit tray.trayIcon().activated(QSystemTrayIcon::Trigger);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isActiveWindow());
    EXPECT_EQ(clicks.size(), 4);
}

TEST_F(TrayIconTest, MenuDrawsTheThreeLineFrameInThePaletteColours) {
    InstallMenuFrame(*qApp);
    CTrayIcon tray(strings, SourceIcon());
    tray.menu().adjustSize();
    const QImage menu = tray.menu().grab().toImage();
    ASSERT_FALSE(menu.isNull());
    const QPalette pal = QApplication::palette();
    const int y = menu.height() / 2;
    EXPECT_EQ(menu.pixel(0, y), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(menu.pixel(1, y), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(menu.pixel(2, y), pal.color(QPalette::Window).rgb());
    EXPECT_EQ(menu.pixel(menu.width() - 3, y), pal.color(QPalette::Window).rgb());
}

TEST_F(TrayIconTest, WithoutLanguageModuleTextsAreEmpty) {
    NoLanguageStrings none;
    CTrayIcon tray(none, SourceIcon());
    EXPECT_EQ(tray.menu().actions()[0]->text(), "");
    EXPECT_EQ(tray.trayIcon().toolTip(), "");
}

TEST(TrayTip, CutTo127UnitsKeepingSurrogatePairsWhole) {
    EXPECT_EQ(TrayTipText(std::u16string(200, u'x')).size(), 127);
    EXPECT_EQ(TrayTipText(u"Orvel"), "Orvel");
    // A character outside the BMP across the limit is dropped whole.
    const std::u16string pairAcross = std::u16string(126, u'x') + u"\U0001F3AE" + u"y";
    EXPECT_EQ(TrayTipText(pairAcross), QString(126, 'x'));
    const std::u16string pairInside = std::u16string(125, u'x') + u"\U0001F3AE" + u"y";
    EXPECT_EQ(TrayTipText(pairInside).size(), 127);
}

}  // namespace
}  // namespace orvel
