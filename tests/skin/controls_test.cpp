// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "platform/window_messages.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/bmp_static.h"
#include "skin/qt/ex_menu.h"
#include "skin/qt/list_box_ex.h"
#include "skin/qt/menu_frame.h"
#include "skin/qt/posted_message.h"

namespace orvel {
namespace {

QImage Filled(QRgb color, QSize size = QSize(60, 24)) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

constexpr QRgb kNormal = qRgb(1, 1, 1), kHover = qRgb(2, 2, 2), kPressed = qRgb(3, 3, 3),
               kDisabled = qRgb(4, 4, 4), kChecked = qRgb(5, 5, 5);

void Skin(CBitmapBtn& b) {
    b.SetImages(
        {Filled(kNormal), Filled(kHover), Filled(kPressed), Filled(kDisabled), Filled(kChecked)});
    b.resize(60, 24);
}

QRgb ShownPixel(QWidget& w) {
    return w.grab().toImage().pixel(30, 4) | 0xFF000000;
}

// A window that counts the messages posted to it.
class Parent : public QDialog {
  public:
    int killFocus = 0;

  protected:
    bool event(QEvent* e) override {
        if (e->type() == PostedMessageEvent::EventType() &&
            static_cast<PostedMessageEvent*>(e)->message() == WM_BITMAPEDIT_KILLFOCUS)
            ++killFocus;
        return QDialog::event(e);
    }
};

TEST(CBitmapBtn, ToggleFlipsBeforeTheParentHearsAndClicksOnce) {
    QWidget parent;
    CBitmapBtn b(&parent);
    Skin(b);
    b.SetToggle(true);
    std::vector<bool> seen;
    QObject::connect(&b, &QAbstractButton::clicked, [&] { seen.push_back(b.IsChecked()); });
    QTest::mouseClick(&b, Qt::LeftButton);
    QTest::mouseClick(&b, Qt::LeftButton);
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    // Released outside: no click, no flip.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(500, 5));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(b.IsChecked());

    CBitmapBtn push(&parent);
    Skin(push);
    int clicks = 0;
    QObject::connect(&push, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&push, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(push.IsChecked());
}

TEST(CBitmapBtn, ShowsThePictureOfItsState) {
    CBitmapBtn b;
    Skin(b);
    EXPECT_EQ(ShownPixel(b), kNormal);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    EXPECT_TRUE(b.IsHover());
    EXPECT_EQ(ShownPixel(b), kHover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_FALSE(b.IsHover());
    // A move with the left button held does not light it up; one without does.
    QMouseEvent drag(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&b, &drag);
    EXPECT_FALSE(b.IsHover());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&b, &move);
    EXPECT_TRUE(b.IsHover());
    QApplication::sendEvent(&b, &leave);
    b.SetChecked(true);
    EXPECT_EQ(ShownPixel(b), kChecked);

    // A disabled toggle that is checked still shows the disabled picture.
    b.SetToggle(true);
    b.setEnabled(false);
    EXPECT_EQ(b.CurrentImage(), ButtonImage::Disabled);
    EXPECT_EQ(ShownPixel(b), kDisabled);
}

// Pictures made late: a button drawn disabled, pressed or checked takes the set without the
// hover picture, and the whole set is made only once the hover picture is wanted, keeping the
// pictures it had already given out.
TEST(CBitmapBtn, OnlyTheHoverPictureWaitsForTheWholeSet) {
    CBitmapBtn b;
    b.resize(60, 24);
    int wholeSets = 0, setsWithoutHover = 0;
    b.SetImages(
        Filled(kNormal),
        [&] {
            ++wholeSets;
            return ButtonImages{Filled(kNormal), Filled(kHover), Filled(kPressed),
                                Filled(kDisabled), Filled(kChecked)};
        },
        [&] {
            ++setsWithoutHover;
            return ButtonImages{Filled(kNormal), {}, Filled(kPressed), Filled(kDisabled),
                                Filled(kChecked)};
        });
    EXPECT_EQ(ShownPixel(b), kNormal);
    EXPECT_EQ(setsWithoutHover, 0);  // at rest on its own picture: nothing more is made
    b.setEnabled(false);
    EXPECT_EQ(ShownPixel(b), kDisabled);
    b.setEnabled(true);
    b.SetChecked(true);
    EXPECT_EQ(ShownPixel(b), kChecked);
    b.SetChecked(false);
    b.SetRestingLook(RestingLook::Pressed);
    EXPECT_EQ(ShownPixel(b), kPressed);
    const qint64 pressed = b.RestingImage().cacheKey();
    EXPECT_EQ(setsWithoutHover, 1);
    EXPECT_EQ(wholeSets, 0);

    b.SetRestingLook(RestingLook::Own);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    EXPECT_EQ(ShownPixel(b), kHover);
    EXPECT_EQ(wholeSets, 1);
    EXPECT_EQ(b.Images().pressed.cacheKey(), pressed);
    EXPECT_EQ(b.Images().disabled.pixel(0, 0) | 0xFF000000, kDisabled);
    EXPECT_EQ(wholeSets, 1);
    EXPECT_EQ(setsWithoutHover, 1);
}

TEST(CBitmapBtn, CaptionIsTheTooltipAndNoCaptionShowsNone) {
    QWidget window;
    CBitmapBtn b(&window);
    Skin(b);
    window.show();
    auto tipAfterHelp = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), b.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&b, &help);
        bool shown = QToolTip::isVisible();
        QToolTip::hideText();
        return shown;
    };
    EXPECT_TRUE(b.toolTip().isEmpty());
    EXPECT_FALSE(tipAfterHelp());
    b.SetCaption("Apply");
    EXPECT_EQ(b.toolTip(), "Apply");
    EXPECT_TRUE(tipAfterHelp());
    b.SetCaption("");
    EXPECT_TRUE(b.toolTip().isEmpty());
}

// Tab brings the focus to a button and a ring shows it; a click's focus draws nothing extra.
TEST(CBitmapBtn, KeyboardFocusIsVisible) {
    QWidget window;
    QLineEdit before(&window);
    CBitmapBtn b(&window);
    Skin(b);
    b.move(0, 30);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before.setFocus();
    const QImage resting = b.grab().toImage();
    b.setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(b.grab().toImage(), resting) << "a click shows where the focus went already";
    before.setFocus();
    QTest::keyClick(&before, Qt::Key_Tab);
    ASSERT_TRUE(b.hasFocus()) << "Tab reaches the button";
    const QImage focused = b.grab().toImage();
    EXPECT_NE(focused, resting);
    EXPECT_EQ(focused.pixel(30, 12) | 0xFF000000, kNormal | 0xFF000000) << "the ring is at the edge";
}

TEST(CBmpEdit, FiltersKeepTheSharedSetAndRebuildOtherTexts) {
    struct {
        bool decimal, hex;
        const char* typed;
        const char* result;
    } cases[] = {
        {true, false, "1a2", "12"},
        {true, false, "1A2", "1A2"},
        {false, true, "1g", "1"},
        {false, true, "1,2", "1,2"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Parent parent;
        CBmpEdit e(&parent);
        e.SetDecimalFilter(c.decimal);
        e.SetHexFilter(c.hex);
        QTest::keyClicks(&e, c.typed);
        EXPECT_EQ(e.text(), c.result);
        e.clear();
        e.setText(c.typed);
        EXPECT_EQ(e.text(), c.result);
    }
}

TEST(CBmpEdit, PostsOnEveryChangeAndLeavesEnterAndEscapeToItsWindow) {
    Parent parent;
    CBmpEdit e(&parent);
    e.setMaxLength(3);
    QTest::keyClicks(&e, "abcd");  // the fourth key is refused by the limit: no change
    QTest::keyClick(&e, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(e.text(), "abc");
    EXPECT_EQ(parent.killFocus, 3);
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.killFocus, 4);

    // The filtered text change is one change, posted once.
    e.SetDecimalFilter(true);
    e.clear();
    QCoreApplication::processEvents();
    parent.killFocus = 0;
    QTest::keyClick(&e, 'x');
    QCoreApplication::processEvents();
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(parent.killFocus, 1);

    parent.show();
    int finished = 0;
    QObject::connect(&parent, &QDialog::finished, [&] { ++finished; });
    e.setFocus();
    e.setText("12");
    // Neither changes the text; Escape is the window's (here a dialog's: it closes).
    QTest::keyClick(&e, Qt::Key_Return);
    EXPECT_EQ(finished, 0);
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_EQ(e.text(), "12");
    EXPECT_EQ(finished, 1);
}

TEST(CBmpStatic, TextIsTheTooltipAndClicksAreReported) {
    CBmpStatic s;
    s.resize(80, 20);
    s.SetText("Repeat");
    EXPECT_EQ(s.toolTip(), "Repeat");
    int clicks = 0;
    QObject::connect(&s, &CBmpStatic::clicked, [&] { ++clicks; });
    QTest::mouseClick(&s, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(CListBoxEx, RowsAre22PixelsAndHoverFollowsThePointer) {
    CListBoxEx list;
    list.resize(200, 120);
    list.addItems({"M1", "M2", "M3"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QRect second = list.visualItemRect(list.item(1));
    EXPECT_EQ(second.height(), CListBoxEx::kRowHeight);
    QTest::mouseMove(list.viewport(), second.center());
    EXPECT_EQ(list.HoverRow(), 1);
}

TEST(CExMenu, FrameColoursItemWidthAndCommands) {
    SetMenuFrameColors({QColor(0, 122, 204), Qt::white, Qt::white});
    CExMenu menu;
    menu.SetItemWidth(100);
    menu.AddItem("Import Profile...", 1101);
    menu.AddSeparator();
    menu.AddItem("About", 1103, true);
    QImage shot = menu.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0) | 0xFF000000, qRgb(0, 122, 204));
    EXPECT_EQ(shot.pixel(1, 1) | 0xFF000000, qRgb(255, 255, 255));
    // Wider than 100: 17 characters at 8 pixels.
    EXPECT_GE(menu.actionGeometry(menu.actions()[0]).width(), 8 * 17);
    EXPECT_EQ(menu.actionGeometry(menu.actions()[0]).height(), 20);
    EXPECT_EQ(menu.actionGeometry(menu.actions()[1]).height(), 5);

    int chosen = 0;
    QObject::connect(&menu, &CExMenu::commandChosen, [&](int c) { chosen = c; });
    menu.actions()[2]->trigger();
    EXPECT_EQ(chosen, 1103);
    ResetMenuFrameColors();
}

}  // namespace
}  // namespace orvel
