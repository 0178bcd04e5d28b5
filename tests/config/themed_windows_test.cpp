// SPDX-License-Identifier: MIT
// Every window the configuration application opens, drawn offscreen under the skin's theme:
// none may show a large area of the toolkit's stock light background (white fields, light
// dialogs), which is how an unthemed window looks on the dark skin.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "config/app/about_dlg.h"
#include "config/app/child_windows.h"
#include "config/app/config_dlg.h"
#include "config/app/profile_file_dialog.h"
#include "config/assign/assign_button.h"
#include "config/macros_ui/core/drop_down_geometry.h"
#include "config/macros_ui/drop_down_list.h"
#include "config/macros_ui/macro_manager.h"
#include "config/nkey/assign_normal_key.h"
#include "platform/keyboard/mapped_layout.h"
#include "settings/record_defaults.h"
#include "skin/language_module.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/ex_menu.h"
#include "skin/qt/menu_frame.h"
#include "skin/qt/theme.h"
#include "skin/string_ids.h"
#include "skin/text_format.h"
#include "tests/config/config_fakes.h"
#include "tests/support/in_app_capture_only.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
const fs::path kBundle = ORVEL_BUNDLE_DIR;
const fs::path kSkins = kBundle / "skins";

struct NoChildWindows final : ChildWindows {
    bool EditProgrammableKey(QWidget*, KeyEntry&, int) override { return false; }
    bool EditOrdinaryKey(QWidget*, uint8_t&, int) override { return false; }
    bool RunMacroManager(QWidget*) override { return false; }
    void CloseChildDialogs() override {}
};

// Share of 8x8 blocks that are light all over: text strokes never fill a block, a white
// field or a stock dialog background does.
double LightBlockShare(const QImage& shot) {
    const QImage img = shot.convertToFormat(QImage::Format_RGB32);
    int blocks = 0, light = 0;
    for (int by = 0; by + 8 <= img.height(); by += 8) {
        for (int bx = 0; bx + 8 <= img.width(); bx += 8) {
            ++blocks;
            bool all = true;
            for (int y = by; y < by + 8 && all; ++y)
                for (int x = bx; x < bx + 8 && all; ++x) {
                    const QRgb c = img.pixel(x, y);
                    all = qRed(c) >= 200 && qGreen(c) >= 200 && qBlue(c) >= 200;
                }
            light += all;
        }
    }
    return blocks ? double(light) / blocks : 0;
}

class ThemedWindows : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            // Qt's file dialog takes its column widths from the user's settings: a fresh set,
            // as a new user has, not what the last run left behind.
            static const fs::path settings = testing::MakeTempDir();
            setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
            static int argc = 1;
            static char name[] = "config_theme_tests";
            static char* argv[] = {name, nullptr};
            auto* app = new QApplication(argc, argv);
            InstallMenuFrame(*app);
            ApplyTheme(*app, LoadTheme(SkinFile::Load(kSkins, kSkinConfig)));
        }
    }
    void SetUp() override {
        testing::UseInAppCaptureOnly();
        if (!fs::exists(kSkins / kSkinConfig)) GTEST_SKIP() << "no skins in the bundle";
        MakeDefaultRecord(*shared.block, english);
        macros.library().Append([] {
            tagElement m{};
            m.name.assign(u"Jump Shot");
            m.events[0] = {0x2C, 1, 30};
            m.events[1] = {0x2C, 2, 0};
            m.eventCount = 2;
            m.repeatCount = 3;
            return m;
        }());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Shows the window, lets it lay out, grabs it and checks the light share.
    void Check(const char* what, QWidget& w) {
        w.show();
        QApplication::processEvents();
        const QImage shot = w.grab().toImage();
        ASSERT_FALSE(shot.isNull()) << what;
        EXPECT_LT(LightBlockShare(shot), 0.01) << what << " shows the stock light background";
        w.hide();
    }

    LanguageModule english = LanguageModule::Load(kBundle / "lang" / "lan-en.dll");
    std::unique_ptr<MappedKeyboardLayout> layout = FixedUsLayout();
    testing::FakeShared shared;
    testing::FakeAgent agent;
    testing::FakeFile file;
    fs::path dir = testing::MakeTempDir();
    MacroStore macros{dir / "sequence.dat"};
    NoChildWindows children;
};

TEST_F(ThemedWindows, TheUnthemedLookIsWhatTheCheckCatches) {
    QImage stock(400, 200, QImage::Format_RGB32);
    stock.fill(QColor(0xEF, 0xEF, 0xEF));  // the toolkit's own window colour
    EXPECT_GT(LightBlockShare(stock), 0.9);
}

TEST_F(ThemedWindows, TopLevelWindowMenuAndStockDialogs) {
    CConfigDlg window(ConfigServices{shared, agent, file, macros, english, children, nullptr},
                      kSkins);
    window.Start();
    Check("configuration window", window);

    CAboutDlg about(english, &window);
    Check("About", about);
    QMessageBox box(QMessageBox::Warning, "Import Profile",
                    "This file is not a profile: a profile file holds exactly 20864 bytes.",
                    QMessageBox::Ok | QMessageBox::Cancel, &window);
    Check("message box", box);
    std::unique_ptr<QFileDialog> files(MakeProfileFileDialog(&window, ProfileFileMode::kImport,
                                                             InitialProfileFileName(), english));
    files->resize(640, 420);
    Check("file dialog", *files);

    CExMenu menu(&window);
    menu.AddItem("Import Profile...", 1101);
    menu.AddItem("Export Profile...", 1102);
    menu.AddSeparator();
    menu.AddItem("About Orvel", 1103);
    menu.resize(menu.sizeHint());
    Check("menu", menu);
}

// The configuration window starts with the style sheet held back: it goes on after the
// window's first frame, and that frame looks the same as with it, so nothing changes on the
// screen when it does. Any other window shown first takes it at once.
TEST_F(ThemedWindows, AHeldStyleSheetGoesOnAfterTheFirstFrameWhichItDoesNotChange) {
    auto* app = static_cast<QApplication*>(QApplication::instance());
    const Theme theme = LoadTheme(SkinFile::Load(kSkins, kSkinConfig));
    const QString sheet = ThemeStyleSheet(theme);
    const auto held = [&] {
        app->setStyleSheet(QString());
        ApplyTheme(*app, theme, StyleSheetTiming::kAfterFirstFrame);
        QApplication::processEvents();
        EXPECT_TRUE(app->styleSheet().isEmpty());
    };

    held();
    CConfigDlg window(ConfigServices{shared, agent, file, macros, english, children, nullptr},
                      kSkins);
    window.Start();
    ReleaseStyleSheetAfterFirstFrameOf(&window);
    window.show();
    const QImage firstFrame = window.grab().toImage();
    EXPECT_TRUE(app->styleSheet().isEmpty()) << "the sheet went on before the first frame ended";
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->styleSheet() == sheet; }, 2000));
    QApplication::processEvents();
    EXPECT_EQ(window.grab().toImage(), firstFrame);
    window.hide();

    held();
    QMessageBox box(QMessageBox::Warning, "Import Profile", "Not a profile.", QMessageBox::Ok);
    box.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->styleSheet() == sheet; }, 2000));
    box.hide();
}

TEST_F(ThemedWindows, AssignmentPagesMacroManagerAndLists) {
    KeyEntry entry;
    LoadKeyDefault(entry, 0, english);
    CAssignButton assign(entry, 0, english, kSkins, nullptr, nullptr);
    for (AssignPage p : kAssignPages) {
        assign.button(kAssignKeyFirstTab + int(p))->click();
        QApplication::processEvents();
        Check("assignment page", assign);
    }
    CAssignNormalKey normal(NormalKeyServices{english, *layout, kSkins, {}}, 0x04, 45, nullptr);
    Check("ordinary key page", normal);

    CMacroManager manager(MacroManagerServices{macros, english, *layout, kSkins,
                                               [](int, int) { return false; }, [] {}, nullptr,
                                               {}, nullptr},
                          nullptr);
    Check("macro manager", manager);

    QWidget owner;
    DropDownOptions options;
    options.owner = &owner;
    options.width = kMacroPageListWidth;
    options.visibleRows = 1;
    options.listKind = kMacroListKind;
    CDlgMenuFunc list(options, macros.library(), kSkins);
    Check("drop-down list", list);
}

TEST_F(ThemedWindows, TheCombinationPagesClearButtonTakesTheTheme) {
    KeyEntry entry;
    LoadKeyDefault(entry, 0, english);
    CAssignButton assign(entry, 0, english, kSkins, nullptr, nullptr);
    assign.button(kAssignKeyFirstTab + int(AssignPage::Combination))->click();
    assign.show();
    QApplication::processEvents();
    CBitmapBtn* clear = nullptr;
    for (CBitmapBtn* b : assign.findChildren<CBitmapBtn*>())
        if (b->isVisible() && b->Caption() == "Clear") clear = b;
    ASSERT_NE(clear, nullptr);
    const QImage shot = clear->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(LightBlockShare(shot), 0.01) << "a light button on the dark page";
    int brightest = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) brightest = std::max(brightest, qGray(shot.pixel(x, y)));
    EXPECT_GT(brightest, 180) << "its caption is light on the dark button, not black";
}

// German captions are longer: each stock button keeps its whole caption in every state,
// focused too, and the delete question names its macro.
TEST_F(ThemedWindows, GermanStockButtonsKeepTheirWholeCaption) {
    auto* translator = new QTranslator;
    if (!translator->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        GTEST_SKIP() << "Qt's German translation is not installed";
    }
    QCoreApplication::installTranslator(translator);
    const LanguageModule german = LanguageModule::Load(kBundle / "lang" / "lan-de.dll");
    const std::u16string question =
        FormatText(german.LoadString(str::kConfirmDeleteNamedMacro), u"Jump Shot");
    EXPECT_EQ(question, u"Das Makro „Jump Shot“ löschen?");
    QWidget owner;
    QMessageBox box(QMessageBox::Warning, "Orvel", QString::fromStdU16String(question),
                    QMessageBox::Ok | QMessageBox::Cancel, &owner);
    box.show();
    QApplication::processEvents();
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Abbrechen");
    for (QAbstractButton* focused : box.buttons()) {
        focused->setFocus();
        QApplication::processEvents();
        for (QAbstractButton* b : box.buttons()) {
            QStyleOptionButton option;
            option.initFrom(b);
            const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            EXPECT_GE(room.width(), b->fontMetrics().horizontalAdvance(b->text()))
                << b->text().toStdString() << (b->hasFocus() ? " with" : " without") << " the focus";
        }
    }

    // The file dialogs' column titles, whole in German.
    std::unique_ptr<QFileDialog> files(
        MakeProfileFileDialog(nullptr, ProfileFileMode::kImport, InitialProfileFileName(), german));
    files->setViewMode(QFileDialog::Detail);
    files->show();
    QApplication::processEvents();
    auto* view = files->findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    QHeaderView* header = view->header();
    for (int i = 1; i < header->count(); ++i) {
        const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
        // What the header itself says a title needs: text, padding and the sort arrow.
        EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i)) << title.toStdString() << " is cut";
    }
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

}  // namespace
}  // namespace orvel
