// SPDX-License-Identifier: MIT
#include "config/nkey/assign_normal_key.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>

#include "config/nkey/normal_media_dlg.h"
#include "config/nkey/normal_single_key_dlg.h"
#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/xkb_layout.h"
#include "platform/window_messages.h"
#include "skin/language_module.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/posted_message.h"
#include "skin/skin_file.h"
#include "tests/support/keyboard_presses.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {

using nkey::NormalPage;

constexpr int kKeyboard = 1, kRestore = 2, kOk = 3, kCancel = 4, kSingleTab = 5, kMediaTab = 7;
constexpr uint32_t kVkA = 0x41, kVkB = 0x42;

// Stands in for the desktop's keyboard grab: the test hands it key events itself.
// Keys only arrive while it runs, as from a real grab.
class FakeGrab final : public KeyCaptureBackend {
  public:
    static inline bool running = false;
    const char* Name() const override { return "test grab"; }
    bool Start() override { return running = true; }
    void Stop() override { running = false; }
};

// Delivers what is queued, also from inside a nested event loop.
void Deliver() {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

class NormalKeyDialog : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "nkey_qt_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        layout_ = LoadNamedKeyboardLayout({"us", "", "", ""});
    }
    static void TearDownTestSuite() { layout_.reset(); }
    void SetUp() override {
        ASSERT_NE(layout_, nullptr);
        SetKeyCaptureBackends({[] { return std::unique_ptr<KeyCaptureBackend>(new FakeGrab); }});
    }
    void TearDown() override {
        RemoveKeyCapture();
        SetKeyCaptureBackends({});
    }

    NormalKeyServices Services() {
        return {strings_, *layout_, std::filesystem::path(ORVEL_BUNDLE_DIR) / kSkinFolderName,
                [this] { ++keyboardsStarted_; }};
    }
    std::unique_ptr<CAssignNormalKey> Open(uint8_t code, int position) {
        auto dialog = std::make_unique<CAssignNormalKey>(Services(), code, position, nullptr);
        dialog->show();
        Deliver();  // the posted capture messages
        return dialog;
    }
    // A key as the desktop grab reports it, delivered on the UI thread.
    // The user activating the read-out, which starts the capture.
    static void Activate(CAssignNormalKey& d) {
        d.singleKeyPage()->ActivateField();
        Deliver();
    }
    static void Type(uint32_t vk, bool released = false) {
        if (!FakeGrab::running) return;
        KeyEventRecord record{vk, 0, released ? kKeyEventReleased : 0u, 0};
        KeyCaptureProc(0, released ? kKeyUpMessage : kKeyDownMessage, &record);
        Deliver();
    }
    static void Click(CAssignNormalKey& dialog, int key) {
        QTest::mouseClick(dialog.button(key), Qt::LeftButton);
        Deliver();
    }
    QString Text(int id) const { return QString::fromStdU16String(strings_.LoadString(id)); }
    static QString ReadOut(const CAssignNormalKey& d) {
        return d.singleKeyPage()->readOut()->text();
    }
    static QString MediaCaption(const CAssignNormalKey& d) {
        return d.mediaPage()->dropDown()->Caption();
    }
    static void ExpectOn(const CAssignNormalKey& d, NormalPage page) {
        bool single = page == NormalPage::SingleKey;
        EXPECT_EQ(d.page().currentPage(), page);
        EXPECT_EQ(d.singleKeyPage()->isVisible(), single);
        EXPECT_EQ(d.mediaPage()->isVisible(), !single);
        EXPECT_EQ(d.button(kSingleTab)->IsChecked(), single);
        EXPECT_EQ(d.button(kMediaTab)->IsChecked(), !single);
    }

    static inline std::unique_ptr<MappedKeyboardLayout> layout_;
    LanguageModule strings_ =
        LanguageModule::Load(std::filesystem::path(ORVEL_BUNDLE_DIR) / "lan.dll");
    int keyboardsStarted_ = 0;
};

TEST_F(NormalKeyDialog, IsBuiltFromItsSkinWithCaptionsFromTheLanguageModule) {
    auto d = Open(0x04, 45);
    SkinFile skin = SkinFile::Load(std::filesystem::path(ORVEL_BUNDLE_DIR) / kSkinFolderName,
                                   kSkinNkeyFunction);
    EXPECT_EQ(d->size(), d->face().background.size());
    for (int key : {kKeyboard, kRestore, kOk, kCancel, kSingleTab, kMediaTab}) {
        SkinRect r = skin.Rect(key);
        EXPECT_EQ(d->button(key)->geometry(),
                  QRect(r.left, r.top, r.right - r.left, r.bottom - r.top))
            << key;
    }
    SkinRect area = skin.Rect(9);
    EXPECT_EQ(d->singleKeyPage()->pos(), QPoint(area.left, area.top));
    EXPECT_EQ(d->mediaPage()->pos(), QPoint(area.left, area.top));
    EXPECT_EQ(d->button(kOk)->Caption(), Text(str::kPageOk));
    EXPECT_EQ(d->button(kCancel)->Caption(), Text(str::kPageCancel));
    EXPECT_EQ(d->button(kSingleTab)->Caption(), Text(str::kTabSingleKey));
    EXPECT_EQ(d->button(kMediaTab)->Caption(), Text(str::kTabMedia));
    EXPECT_TRUE(d->button(kKeyboard)->Caption().isEmpty());
    EXPECT_EQ(d->singleKeyPage()->readOut()->objectName(), "4011");
}

TEST_F(NormalKeyDialog, DrawsItsTitleInWhiteOverTheBackground) {
    auto d = Open(0x04, 45);
    QImage shot = d->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage background = d->face().background.convertToFormat(QImage::Format_RGB32);
    int titlePixels = 0;
    for (int y = 20; y < 50; ++y)
        for (int x = 24; x < 224; ++x)
            if (shot.pixel(x, y) != background.pixel(x, y) && qRed(shot.pixel(x, y)) > 200)
                ++titlePixels;
    EXPECT_GT(titlePixels, 0);
}

TEST_F(NormalKeyDialog, OpensOnThePageOfTheCodesRange) {
    auto single = Open(0x04, 45);
    ExpectOn(*single, NormalPage::SingleKey);
    EXPECT_EQ(ReadOut(*single), "A");

    auto media = Open(0x7D, 45);
    ExpectOn(*media, NormalPage::Media);
    EXPECT_EQ(MediaCaption(*media), Text(1018));
    EXPECT_EQ(media->WorkingCode(), 0x7D);

    // An unnamed code of the range is shown, and kept, as the first function.
    auto unnamed = Open(0x6D, 45);
    EXPECT_EQ(MediaCaption(*unnamed), Text(1003));
    EXPECT_EQ(unnamed->WorkingCode(), 0x7C);
}

TEST_F(NormalKeyDialog, RestoreEndsOnTheSingleKeyPageWithTheFactoryCode) {
    auto esc = Open(0x7D, 0);
    Click(*esc, kRestore);
    EXPECT_EQ(esc->WorkingCode(), 0x29);
    ExpectOn(*esc, NormalPage::SingleKey);
    EXPECT_EQ(ReadOut(*esc), "Esc");

    // F1's factory code is the keyboard's own, which the name table does not name.
    auto f1 = Open(0x04, 1);
    Click(*f1, kRestore);
    EXPECT_EQ(f1->WorkingCode(), 0xD0);
    EXPECT_EQ(ReadOut(*f1), "");

    auto unplaced = Open(0x04, -1);
    Click(*unplaced, kRestore);
    EXPECT_EQ(unplaced->WorkingCode(), 0x04);
    EXPECT_EQ(ReadOut(*unplaced), "A");
}

TEST_F(NormalKeyDialog, CapturedKeysReachOnlyTheSingleKeyPageWhileItIsCurrent) {
    auto d = Open(0x04, 45);
    Type(kVkB);
    EXPECT_EQ(d->WorkingCode(), 0x04) << "nothing is taken before the field is activated";
    Activate(*d);
    Type(kVkB);
    Type(kVkB, true);
    EXPECT_EQ(d->WorkingCode(), 0x05);
    EXPECT_EQ(ReadOut(*d), "B");

    Click(*d, kMediaTab);
    ExpectOn(*d, NormalPage::Media);
    EXPECT_EQ(d->WorkingCode(), 0x7C);  // B has no media function
    Type(kVkA);
    EXPECT_EQ(d->WorkingCode(), 0x7C);

    Click(*d, kSingleTab);
    ExpectOn(*d, NormalPage::SingleKey);
    Activate(*d);
    Type(kVkA);
    EXPECT_EQ(d->WorkingCode(), 0x04);
}

// The dialog opens with the keyboard on its field: Space there starts the capture.
TEST_F(NormalKeyDialog, OpensWithTheFocusOnTheFieldWhichSpaceActivates) {
    auto d = Open(0x04, 45);
    CBmpEdit* field = d->singleKeyPage()->readOut();
    EXPECT_EQ(d->focusWidget(), field);
    EXPECT_FALSE(FakeGrab::running);
    QTest::keyPress(field, Qt::Key_Space);
    EXPECT_TRUE(FakeGrab::running);
    Type(kVkB);
    Type(kVkB, true);
    EXPECT_EQ(d->WorkingCode(), 0x05);
    EXPECT_FALSE(FakeGrab::running) << "letting go of B ends the capture";
}

TEST_F(NormalKeyDialog, AKeyQueuedBehindTheSwitchToTheMediaPageIsDropped) {
    auto d = Open(0x04, 45);
    // The tab posts the capture stop; a key reported before the stop is handled lies behind it.
    d->button(kMediaTab)->click();
    KeyEventRecord record{kVkB, 0, 0, 0};
    KeyCaptureProc(0, kKeyDownMessage, &record);
    Deliver();
    ExpectOn(*d, NormalPage::Media);
    EXPECT_EQ(d->WorkingCode(), 0x7C);
    EXPECT_EQ(ReadOut(*d), "A");
}

TEST_F(NormalKeyDialog, AKeyQueuedBeforeTheSwitchToTheMediaPageIsDropped) {
    auto d = Open(0x04, 45);
    // Reported before the tab was clicked, handled after the media page showed the byte.
    KeyEventRecord record{kVkB, 0, 0, 0};
    KeyCaptureProc(0, kKeyDownMessage, &record);
    d->button(kMediaTab)->click();
    Deliver();
    ExpectOn(*d, NormalPage::Media);
    EXPECT_EQ(d->WorkingCode(), 0x7C);
    EXPECT_EQ(ReadOut(*d), "A");
}

TEST_F(NormalKeyDialog, AnyCaptureControlButOneStops) {
    auto d = Open(0x04, 45);
    EXPECT_FALSE(FakeGrab::running) << "not before the field is activated";
    Activate(*d);
    ASSERT_TRUE(FakeGrab::running);
    PostWindowMessage(d->singleKeyPage(), WM_CAPTURE_CONTROL, 2);
    Deliver();
    EXPECT_FALSE(FakeGrab::running);
    Activate(*d);
    EXPECT_FALSE(FakeGrab::running) << "a stopped page's field does not capture";
    PostWindowMessage(d->singleKeyPage(), WM_CAPTURE_CONTROL, 1);
    Deliver();
    Activate(*d);
    EXPECT_TRUE(FakeGrab::running);
}

TEST_F(NormalKeyDialog, TheReadOutCannotBeEdited) {
    auto d = Open(0x04, 45);
    PostWindowMessage(d->singleKeyPage(), WM_CAPTURE_CONTROL, 0);
    Deliver();
    CBmpEdit* box = d->singleKeyPage()->readOut();
    EXPECT_TRUE(box->isReadOnly());
    QTest::keyClicks(box, "xy");
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);  // undo
    EXPECT_EQ(box->text(), "A");
    EXPECT_EQ(d->WorkingCode(), 0x04);
    // What capture shows still replaces the text.
    PostWindowMessage(d->singleKeyPage(), WM_CAPTURE_CONTROL, 1);
    Deliver();
    Activate(*d);
    Type(kVkB);
    EXPECT_EQ(box->text(), "B");
}

TEST_F(NormalKeyDialog, AMediaChoiceSetsTheByteAndTheCaption) {
    auto d = Open(0x79, 45);
    EXPECT_EQ(MediaCaption(*d), Text(1016));
    int menuOpened = 0;
    d->mediaPage()->SetMenuRunner([&](CNormalMediaDlg&, const QPoint&) {
        ++menuOpened;
        return 1002;
    });
    QTest::mouseClick(d->mediaPage()->dropDown(), Qt::LeftButton);
    EXPECT_EQ(menuOpened, 1);
    EXPECT_EQ(d->WorkingCode(), 0x72);
    EXPECT_EQ(MediaCaption(*d), Text(1004));

    // Closing the menu without a choice changes nothing.
    d->mediaPage()->SetMenuRunner([](CNormalMediaDlg&, const QPoint&) { return 0; });
    QTest::mouseClick(d->mediaPage()->dropDown(), Qt::LeftButton);
    EXPECT_EQ(d->WorkingCode(), 0x72);
}

// Space, Enter and keypad Enter press the focused tab or button; Escape is Cancel.
TEST_F(NormalKeyDialog, PressingKeysPressTheFocusedControlAndEscapeCancels) {
    for (const testing::KeyboardPress& press : testing::kPressingKeys) {
        SCOPED_TRACE(press.name);
        auto d = Open(0x04, 45);
        testing::PressOn(d->button(kMediaTab), press);
        ExpectOn(*d, NormalPage::Media);
        testing::PressOn(d->button(kOk), press);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    for (int focused : {kOk, kSingleTab}) {
        auto d = Open(0x04, 45);
        d->button(focused)->setFocus();
        QTest::keyClick(d->button(focused), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(d->isVisible()) << focused;
        EXPECT_EQ(d->result(), QDialog::Rejected) << focused;
    }
}

TEST_F(NormalKeyDialog, TheKeyboardButtonStartsTheOnScreenKeyboard) {
    setenv("ORVEL_OSK", "/bin/true", 1);  // one is installed: the button is enabled
    auto d = Open(0x04, 45);
    unsetenv("ORVEL_OSK");
    Click(*d, kKeyboard);
    EXPECT_EQ(keyboardsStarted_, 1);
    EXPECT_TRUE(d->isVisible());
}

// The opener's road: the byte is written back after OK only.
class EditOrdinaryKeyRun : public NormalKeyDialog {
  protected:
    // Runs the dialog and lets `act` work on it once it is up.
    bool Run(uint8_t& code, int position, std::function<void(CAssignNormalKey&)> act) {
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<CAssignNormalKey*>(w); d && d->isVisible()) {
                    Deliver();
                    act(*d);
                    return;
                }
            }
            ADD_FAILURE() << "no dialog";
        });
        return EditOrdinaryKey(nullptr, code, position, Services());
    }
};

TEST_F(EditOrdinaryKeyRun, OkStoresWhatThePagesMade) {
    struct Case {
        const char* what;
        uint8_t stored;
        std::function<void(CAssignNormalKey&)> act;
        uint8_t expected;
    } cases[] = {
        {"media tab, then OK at once", 0x04,
         [](CAssignNormalKey& d) {
             Click(d, kMediaTab);
             Click(d, kOk);
         },
         0x7C},
        {"single-key tab from the media page, no key", 0x7D,
         [](CAssignNormalKey& d) {
             Click(d, kSingleTab);
             Click(d, kOk);
         },
         0x7D},
        {"a key, then OK", 0x04,
         [](CAssignNormalKey& d) {
             Activate(d);
             Type(kVkB);
             Click(d, kOk);
         },
         0x05},
        {"restore, then OK", 0x7D,
         [](CAssignNormalKey& d) {
             Click(d, kRestore);
             Click(d, kOk);
         },
         0x29},
    };
    for (Case& c : cases) {
        uint8_t code = c.stored;
        EXPECT_TRUE(Run(code, 0, c.act)) << c.what;
        EXPECT_EQ(code, c.expected) << c.what;
    }
}

TEST_F(EditOrdinaryKeyRun, CancelLeavesTheByteAlone) {
    uint8_t code = 0x04;
    EXPECT_FALSE(Run(code, 45, [](CAssignNormalKey& d) {
        Activate(d);
        Type(kVkB);
        EXPECT_EQ(d.WorkingCode(), 0x05);
        Click(d, kCancel);
    }));
    EXPECT_EQ(code, 0x04);
    EXPECT_FALSE(FakeGrab::running) << "the closed dialog still captures the keyboard";
}

}  // namespace
}  // namespace orvel
