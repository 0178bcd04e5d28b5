// SPDX-License-Identifier: MIT
// The two capturing pages as windows, on the real skins: capture messages and key reports
// posted to them, their read-out boxes, the Clear button and the special-code menu.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "config/app/child_windows_impl.h"
#include "config/app/config_dlg.h"
#include "config/app/main_dlg.h"
#include "config/assign/assign_button.h"
#include "config/assign/open_dialog.h"
#include "config/assign/shortcut_dlg.h"
#include "config/assign/single_key_dlg.h"
#include "fake_host.h"
#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/mapped_layout.h"
#include "platform/window_messages.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/bmp_static.h"
#include "skin/qt/posted_message.h"
#include "skin/skin_file.h"
#include "tests/config/config_fakes.h"
#include "tests/config/config_window_world.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
const fs::path kSkins = fs::path(ORVEL_BUNDLE_DIR) / "skins";

// A capture that grabs nothing: it counts how often it runs, and while it runs the test's
// keys reach KeyCaptureProc, as a real backend's would.
struct BackendLog {
    int starts = 0;
    int stops = 0;
    bool running = false;
};
class CountingBackend final : public KeyCaptureBackend {
  public:
    explicit CountingBackend(BackendLog& log) : log_(log) {}
    const char* Name() const override { return "counting"; }
    bool Start() override {
        ++log_.starts;
        log_.running = true;
        return true;
    }
    void Stop() override {
        ++log_.stops;
        log_.running = false;
    }

  private:
    BackendLog& log_;
};

class CapturePagesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "capture_pages_qt_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);  // lives to the end
    }
    void SetUp() override {
        if (!fs::exists(kSkins / kSkinKey)) GTEST_SKIP() << "no skins in the bundle";
        SetKeyCaptureBackends(
            {[this] { return std::unique_ptr<KeyCaptureBackend>(new CountingBackend(log)); }});
    }
    void TearDown() override { RemoveKeyCapture(); }

    static CapturePage::LayoutSource Us() {
        return [] { return std::unique_ptr<KeyboardLayout>(FixedUsLayout()); };
    }
    // Posts as the dialog and the capture do, then lets the queue run.
    static void Post(QObject* page, uint32_t message, int64_t wParam, int64_t lParam = 0) {
        PostWindowMessage(page, message, wParam, lParam);
        QCoreApplication::processEvents();
    }
    void Report(uint32_t vk, uint32_t flags) {
        if (!log.running) return;
        KeyEventRecord record{vk, 0, flags, 0};
        KeyCaptureProc(0, kKeyDownMessage, &record);
    }
    static std::u16string Text(const CBmpEdit* box) { return box->text().toStdU16String(); }

    BackendLog log;
    testing::FakeHost host;
};

TEST_F(CapturePagesTest, SingleKeyPageTakesCapturedKeys) {
    host.entry.functionGroup = kGroupMedia;
    host.entry.keyCode1 = 0x11;
    CSingleKeyDlg page(host, nullptr, kSkins, Us());
    EXPECT_EQ(page.Box()->geometry(), QRect(30, 44, 300, 32));
    EXPECT_EQ(page.Box()->objectName(), "4011");
    EXPECT_EQ(page.Box()->maxLength(), 20);

    page.ShowPage();  // takes over the media entry: empty
    EXPECT_EQ(host.entry.keyCode1, 0);
    EXPECT_EQ(host.entry.functionGroup, kGroupSingleKey);
    EXPECT_EQ(Text(page.Box()), u"");

    Post(&page, WM_CAPTURE_CONTROL, 1);
    EXPECT_EQ(log.starts, 0) << "not before the field is activated";
    EXPECT_TRUE(page.IsCapturing());
    page.ActivateField();
    EXPECT_EQ(log.starts, 1);
    Post(&page, WM_KEY_CAPTURED, 0x0D, 0x01);
    EXPECT_EQ(host.entry.keyCode1, 0x58);
    EXPECT_EQ(Text(page.Box()), u"Num_Enter");

    // Through the capture itself, as the desktop reports keys.
    Report(0xA3, 0x01);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.entry.keyCode1, 0xE4);
    EXPECT_EQ(Text(page.Box()), u"Ctrl");
    EXPECT_EQ(host.entry.displayName.str(), u"Ctrl");

    // An unknown key answers 0 and changes nothing.
    EXPECT_EQ(page.OnKeyCaptured(0x07, 0), 0);
    EXPECT_EQ(Text(page.Box()), u"Ctrl");

    // Any value but 1 stops.
    Post(&page, WM_CAPTURE_CONTROL, 2);
    EXPECT_EQ(log.stops, 1);
    EXPECT_FALSE(page.IsCapturing());
}

TEST_F(CapturePagesTest, AReportQueuedBehindTheStopIsDropped) {
    CSingleKeyDlg page(host, nullptr, kSkins, Us());
    page.ShowPage();
    Post(&page, WM_CAPTURE_CONTROL, 1);
    page.ActivateField();
    Report(0x41, 0);  // queued ahead of the stop: taken
    PostWindowMessage(&page, WM_CAPTURE_CONTROL, 0);
    Report(0x42, 0);  // reported before the stop was handled, queued behind it
    QCoreApplication::processEvents();
    EXPECT_EQ(host.entry.keyCode1, 0x04);
    EXPECT_EQ(Text(page.Box()), u"A");
}

TEST_F(CapturePagesTest, PageGoingAwayEndsItsCapture) {
    {
        CShortCutDlg page(host, nullptr, kSkins, Us());
        Post(&page, WM_CAPTURE_CONTROL, 1);
        page.ActivateField();
        EXPECT_EQ(log.starts, 1);
    }
    EXPECT_EQ(log.stops, 1);
}

TEST_F(CapturePagesTest, CombinationPageBuildsAndClears) {
    host.entry.functionGroup = kGroupFactory;
    CShortCutDlg page(host, nullptr, kSkins, Us());
    EXPECT_EQ(page.Box()->geometry(), QRect(30, 68, 300, 32));
    EXPECT_EQ(page.ClearButton()->Caption(), "Clear");
    page.ShowPage();
    EXPECT_EQ(host.entry.functionGroup, kGroupCombination);

    Post(&page, WM_CAPTURE_CONTROL, 1);
    page.ActivateField();
    Post(&page, WM_KEY_CAPTURED, 0xA2);
    Post(&page, WM_KEY_CAPTURED, 0x43);
    Post(&page, WM_KEY_CAPTURED, 0x43, 0x80);
    EXPECT_EQ(Text(page.Box()), u"Ctrl+C");
    EXPECT_EQ(host.entry.keyCode1, 0xE0);
    EXPECT_EQ(host.entry.keyCode2, 0x06);

    // A new activation starts a new combination.
    Post(&page, WM_CAPTURE_CONTROL, 0);
    Post(&page, WM_CAPTURE_CONTROL, 1);
    page.ActivateField();
    Post(&page, WM_KEY_CAPTURED, 0x41);
    EXPECT_EQ(Text(page.Box()), u"A");

    QTest::mouseClick(page.ClearButton(), Qt::LeftButton);
    EXPECT_EQ(Text(page.Box()), u"");
    EXPECT_EQ(host.entry.keyCode1, 0);
    EXPECT_EQ(host.entry.functionGroup, kGroupCombination);

    Post(&page, WM_KEY_CAPTURED, 0x42);
    page.ResetCombination();
    EXPECT_EQ(Text(page.Box()), u"");
    EXPECT_EQ(host.entry.keyCode1, 0);
}

// Showing the page captures nothing: a click, Space or Enter on its field starts the capture,
// which takes the keys pressed from then on, ends when they are all released, and ends when
// the field loses the focus. The page says which it is doing.
TEST_F(CapturePagesTest, CaptureRunsFromActivatingTheFieldToReleasingTheKeys) {
    const struct {
        const char* how;
        std::function<void(CBmpEdit*)> activate;
        uint32_t activatingVk;  // its release still comes, through the capture
    } ways[] = {
        {"click", [](CBmpEdit* box) { QTest::mouseClick(box, Qt::LeftButton); }, 0},
        {"Space", [](CBmpEdit* box) { QTest::keyPress(box, Qt::Key_Space); }, 0x20},
        {"Return", [](CBmpEdit* box) { QTest::keyPress(box, Qt::Key_Return); }, 0x0D},
        {"keypad Enter",
         [](CBmpEdit* box) { QTest::keyPress(box, Qt::Key_Enter, Qt::KeypadModifier); }, 0x0D},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        host.entry = {};
        CShortCutDlg page(host, nullptr, kSkins, Us());
        page.ShowPage();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        Post(&page, WM_CAPTURE_CONTROL, 1);
        EXPECT_FALSE(log.running);
        const QString idle = page.Hint()->Text();

        page.Box()->setFocus();
        way.activate(page.Box());
        ASSERT_TRUE(log.running);
        EXPECT_EQ(page.Hint()->Text(), "Listening: press the keys, then let go");
        if (way.activatingVk) Report(way.activatingVk, 0x80);
        for (auto [vk, flags] : {std::pair{0xA2u, 0u}, {0x09u, 0u}, {0x09u, 0x80u}}) Report(vk, flags);
        QCoreApplication::processEvents();
        EXPECT_TRUE(log.running) << "Ctrl is still held";
        Report(0xA2, 0x80);
        QCoreApplication::processEvents();
        EXPECT_FALSE(log.running);
        EXPECT_EQ(Text(page.Box()), u"Ctrl+Tab");
        EXPECT_EQ(host.entry.keyCode1, 0xE0);
        EXPECT_EQ(host.entry.keyCode2, 0x2B);
        EXPECT_EQ(page.Hint()->Text(), idle);

        // Leaving the field ends a capture that has taken nothing yet.
        way.activate(page.Box());
        ASSERT_TRUE(log.running);
        page.ClearButton()->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(log.running);
        EXPECT_EQ(Text(page.Box()), u"Ctrl+Tab");
        RemoveKeyCapture();
    }
}

TEST_F(CapturePagesTest, SpecialCodeMenu) {
    CShortCutDlg page(host, nullptr, kSkins, Us());
    page.ShowPage();
    page.show();
    QStringList items;
    QPoint menuAt;
    // The menu runs its own loop: look at it and choose the fourth row from inside.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menuAt = menu->pos();
        for (QAction* a : menu->actions()) items << a->text();
        // The right button chooses as well as the left.
        QRect row = menu->actionGeometry(menu->actions().at(3));
        // A menu takes a release only after the pointer has moved over it, and Qt 6.8 counts
        // the moves: a hand makes many on its way to the row, so the test does too.
        for (int dx = -8; dx <= 0; ++dx) QTest::mouseMove(menu, row.center() + QPoint(dx, 0));
        QTest::mouseClick(menu, Qt::RightButton, {}, row.center());
    });
    QTest::mouseClick(page.DropDownButton(), Qt::LeftButton);
    EXPECT_EQ(items, (QStringList{"E9", "Kana", "Half", "Full", "EC", "F8 special", "F9 special"}));
    // Opened just under the button's lower-left corner.
    EXPECT_EQ(menuAt,
              page.DropDownButton()->mapToGlobal(QPoint(0, page.DropDownButton()->height())));
    EXPECT_EQ(host.entry.keyCode1, 245);
    EXPECT_EQ(page.DropDownButton()->Caption(), "Full");
    EXPECT_EQ(Text(page.Box()), u"Full");
    EXPECT_FALSE(page.DropDownButton()->IsHover());

    // Showing the page again empties the button's caption but keeps the combination.
    page.ShowPage();
    EXPECT_EQ(page.DropDownButton()->Caption(), "");
    EXPECT_EQ(Text(page.Box()), u"Full");
}

// The pages inside the assignment dialog, made by its own factory on the desktop's layout
// (here a fixed US one: no display, and the layout named in the environment).
class PagesInDialogTest : public CapturePagesTest {
  protected:
    void SetUp() override {
        CapturePagesTest::SetUp();
        unsetenv("DISPLAY");
        setenv("XKB_DEFAULT_LAYOUT", "us", 1);
    }
    std::unique_ptr<CAssignButton> Open(uint8_t group, uint16_t code1, uint16_t code2, int key) {
        KeyEntry stored;
        std::memset(&stored, 0, sizeof stored);
        stored.functionKind = kKindKeys;
        stored.functionGroup = group;
        stored.keyCode1 = code1;
        stored.keyCode2 = code2;
        stored.lastKeyIndex = code2 ? 1 : 0;
        stored.displayName.assign(u"stored");
        auto d =
            std::make_unique<CAssignButton>(stored, key, host.strings, kSkins, &registry, nullptr);
        QCoreApplication::processEvents();
        return d;
    }
    static std::u16string BoxOf(const CAssignButton& d, AssignPage p) {
        if (p == AssignPage::SingleKey) return Text(static_cast<CSingleKeyDlg*>(d.page(p))->Box());
        return Text(static_cast<CShortCutDlg*>(d.page(p))->Box());
    }
    static void Tab(CAssignButton& d, AssignPage p) {
        d.button(kAssignKeyFirstTab + int(p))->click();
        QCoreApplication::processEvents();
    }
    // The user activating the capturing page's field.
    static void Activate(CAssignButton& d, AssignPage p) {
        static_cast<CapturePage*>(d.page(p))->ActivateField();
        QCoreApplication::processEvents();
    }
    // Keys pressed in order and released in reverse: one combination.
    void Chord(std::initializer_list<uint32_t> keys) {
        for (uint32_t vk : keys) Report(vk, 0);
        for (auto vk = std::rbegin(keys); vk != std::rend(keys); ++vk) Report(*vk, 0x80);
        QCoreApplication::processEvents();
    }
    void Type(uint32_t vk) {
        Report(vk, 0);
        Report(vk, 0x80);
        QCoreApplication::processEvents();
    }

    OpenDialogRegistry registry;
};

TEST_F(PagesInDialogTest, StoredFunctionsOpenOnTheirPages) {
    auto single = Open(kGroupSingleKey, 0x04, 0, 7);
    EXPECT_EQ(single->currentPage(), AssignPage::SingleKey);
    EXPECT_EQ(BoxOf(*single, AssignPage::SingleKey), u"A");
    EXPECT_EQ(single->WorkingEntry().displayName.str(), u"stored");
    single.reset();

    auto combo = Open(kGroupCombination, 0xE0, 0x1E, 0);
    EXPECT_EQ(combo->currentPage(), AssignPage::Combination);
    EXPECT_EQ(BoxOf(*combo, AssignPage::Combination), u"Ctrl+1");
}

TEST_F(PagesInDialogTest, KeysGoToTheVisibleCapturingPageOnly) {
    auto d = Open(kGroupCombination, 0xE0, 0x1E, 0);
    Activate(*d, AssignPage::Combination);
    Type(0x41);
    EXPECT_EQ(BoxOf(*d, AssignPage::Combination), u"A");

    Tab(*d, AssignPage::SingleKey);
    EXPECT_EQ(d->WorkingEntry().keyCode1, 0) << "the single-key page took the entry over";
    Activate(*d, AssignPage::SingleKey);
    Type(0x42);
    EXPECT_EQ(d->WorkingEntry().functionGroup, kGroupSingleKey);
    EXPECT_EQ(d->WorkingEntry().keyCode1, 0x05);
    EXPECT_EQ(BoxOf(*d, AssignPage::SingleKey), u"B");
    EXPECT_EQ(BoxOf(*d, AssignPage::Combination), u"A");

    Tab(*d, AssignPage::Media);
    const int startsBefore = log.starts;
    Type(0x43);
    EXPECT_EQ(d->WorkingEntry().functionGroup, kGroupMedia) << "no page captures on the media tab";
    EXPECT_EQ(log.starts, startsBefore);

    Tab(*d, AssignPage::Combination);
    Activate(*d, AssignPage::Combination);
    Chord({0x44, 0x45});
    EXPECT_EQ(d->WorkingEntry().functionGroup, kGroupCombination);
    EXPECT_EQ(BoxOf(*d, AssignPage::Combination), u"D+E");
}

// Enter and Escape are the dialog's own except where the field takes them: Enter on the field
// starts the capture, and an Escape captured there is the key, not Cancel.
TEST_F(PagesInDialogTest, EnterOnTheFieldCapturesAndCapturedEscapeIsAKey) {
    auto d = Open(kGroupCombination, 0xE0, 0x1E, 0);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    CBmpEdit* box = static_cast<CShortCutDlg*>(d->page(AssignPage::Combination))->Box();
    box->setFocus();
    QTest::keyPress(box, Qt::Key_Return);
    ASSERT_TRUE(log.running);
    Report(0x0D, 0x80);  // the Return that activated the field
    Type(0x1B);
    EXPECT_FALSE(log.running);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(BoxOf(*d, AssignPage::Combination), u"Esc");
    EXPECT_EQ(d->WorkingEntry().keyCode1, 0x29);
    // Capture over, Escape is Cancel again.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

TEST_F(PagesInDialogTest, KeysReportedBeforeAPageChangeAreDropped) {
    // Each row: the page left, the page chosen, and what the chosen page made of the entry.
    const struct {
        AssignPage to;
        uint8_t group;
        uint16_t code1;
    } cases[] = {{AssignPage::Media, kGroupMedia, 0x7C},
                 {AssignPage::Macro, kGroupMacro, 0xE0},
                 {AssignPage::SingleKey, kGroupSingleKey, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.to));
        auto d = Open(kGroupCombination, 0xE0, 0x1E, 0);
        Activate(*d, AssignPage::Combination);
        Report(0x41, 0);  // still queued when the tab is clicked
        Tab(*d, c.to);
        EXPECT_EQ(d->WorkingEntry().functionGroup, c.group);
        EXPECT_EQ(d->WorkingEntry().keyCode1, c.code1);
        EXPECT_EQ(BoxOf(*d, AssignPage::Combination), u"Ctrl+1");
    }
}

// Opening the special-code menu ends a capture that runs: the keys that work the menu (Down,
// Return) choose there and are no part of the combination.
TEST_F(PagesInDialogTest, KeysThatChooseFromTheSpecialMenuAreNotTaken) {
    auto d = Open(kGroupCombination, 0xE0, 0x22, 0);  // Ctrl+5
    auto* combo = static_cast<CShortCutDlg*>(d->page(AssignPage::Combination));
    d->show();
    Activate(*d, AssignPage::Combination);
    ASSERT_TRUE(log.running);
    // Closes the menu if the keys did not, so that a failing run does not hang.
    QTimer rescue;
    rescue.setSingleShot(true);
    bool rescued = false, capturedInMenu = true;
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        rescued = true;
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    });
    QTimer::singleShot(0, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        capturedInMenu = log.running;
        rescue.start(1000);
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) QTest::keyClick(menu, k);
    });
    QTest::mouseClick(combo->DropDownButton(), Qt::LeftButton);
    EXPECT_FALSE(rescued) << "Return did not choose";
    EXPECT_FALSE(capturedInMenu);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->WorkingEntry().keyCode1, 242) << "the second special code, alone";
    EXPECT_EQ(d->WorkingEntry().keyCode2, 0);
    EXPECT_EQ(BoxOf(*d, AssignPage::Combination), u"Kana");
}

TEST_F(PagesInDialogTest, RestoreDefaultOnKeyZeroShowsCtrlAndOne) {
    auto d = Open(kGroupSingleKey, 0x04, 0, 0);
    d->button(kAssignKeyRestore)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->currentPage(), AssignPage::Combination);
    EXPECT_EQ(BoxOf(*d, AssignPage::Combination), u"Ctrl+1");
    EXPECT_EQ(d->WorkingEntry().keyCode1, 0xE0);
    EXPECT_EQ(d->WorkingEntry().keyCode2, 0x1E);
    EXPECT_EQ(d->WorkingEntry().displayName.str(), u"Ctrl+1");
}

// Through the application: what OK on a capturing page leaves in the edit copy.
class CaptureThroughWindowTest : public PagesInDialogTest, protected testing::ConfigWindowWorld {
  protected:
    CaptureThroughWindowTest() : ConfigWindowWorld(kSkins) {}
    void SetUp() override {
        PagesInDialogTest::SetUp();
        if (IsSkipped()) return;
        OpenWindow();
    }
    void TearDown() override {
        window.reset();
        PagesInDialogTest::TearDown();
    }
    // Clicks key `key`, runs `inside` once its dialog is up, then presses OK.
    void EditKey(int key, const std::function<void(CAssignButton&)>& inside) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<CAssignButton*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // Queued behind the capture hand-over the dialog posted when it opened, which a
            // nested processEvents here would not deliver.
            QMetaObject::invokeMethod(
                d,
                [&, d] {
                    inside(*d);
                    ran = true;
                    d->button(kAssignKeyOk)->click();
                },
                Qt::QueuedConnection);
        });
        window->mainPage()->programmableKey(key)->click();
        EXPECT_TRUE(ran);
    }
    const KeyEntry& Stored(int key) { return StoredKey(key); }
};

TEST_F(CaptureThroughWindowTest, CapturedKeysAreStoredOnOk) {
    EditKey(3, [this](CAssignButton& d) {
        Tab(d, AssignPage::SingleKey);
        Activate(d, AssignPage::SingleKey);
        Type(0xA3);  // right Ctrl alone
    });
    EXPECT_EQ(Stored(3).functionGroup, kGroupSingleKey);
    EXPECT_EQ(Stored(3).keyCode1, 0xE4);
    EXPECT_EQ(Stored(3).displayName.str(), u"S1402");  // the language's name of Ctrl

    EditKey(9, [this](CAssignButton& d) {
        Activate(d, AssignPage::Combination);
        Chord({0xA2, 0x43});
    });
    EXPECT_EQ(Stored(9).functionGroup, kGroupCombination);
    EXPECT_EQ(Stored(9).keyCode1, 0xE0);
    EXPECT_EQ(Stored(9).keyCode2, 0x06);
    EXPECT_EQ(Stored(9).lastKeyIndex, 1);
    EXPECT_EQ(Stored(9).displayName.str(), u"S1402+C");
}

TEST_F(CaptureThroughWindowTest, EmptyPagesStoreNothing) {
    const KeyEntry before = Stored(0);
    // Clear on the stored Ctrl+1.
    EditKey(0, [](CAssignButton& d) {
        static_cast<CShortCutDlg*>(d.page(AssignPage::Combination))->ClearButton()->click();
    });
    EXPECT_TRUE(testing::SameBytes(&Stored(0), &before, sizeof before));
    // The single-key page taking the entry over, and no key pressed.
    EditKey(0, [](CAssignButton& d) { Tab(d, AssignPage::SingleKey); });
    EXPECT_TRUE(testing::SameBytes(&Stored(0), &before, sizeof before));
}

}  // namespace
}  // namespace orvel
