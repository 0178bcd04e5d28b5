// SPDX-License-Identifier: MIT
// What a screen reader finds in each window, walked through the accessibility tree itself:
// every control a user acts on has a name, in the language of the module in use, and the
// role it plays.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "config/app/config_dlg.h"
#include "config/app/main_dlg.h"
#include "config/assign/assign_button.h"
#include "config/assign/open_dialog.h"
#include "config/macros_ui/core/drop_down_geometry.h"
#include "config/macros_ui/macro_manager.h"
#include "config/nkey/assign_normal_key.h"
#include "platform/keyboard/mapped_layout.h"
#include "platform/window_messages.h"
#include "settings/record_defaults.h"
#include "skin/language_module.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_static.h"
#include "skin/qt/posted_message.h"
#include "tests/config/config_fakes.h"
#include "tests/config/qt_app.h"
#include "tests/macros_ui/macro_fakes.h"
#include "tests/support/accessible_tree.h"
#include "tests/support/in_app_capture_only.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
using testing::AccessibleNode;
using testing::AccessibleTree;
using testing::NodeOf;
using testing::UnnamedControls;

const fs::path kBundle = fs::path(ORVEL_BUNDLE_DIR);
const fs::path kSkins = kBundle / "skins";

struct NoChildWindows final : ChildWindows {
    bool EditProgrammableKey(QWidget*, KeyEntry&, int) override { return false; }
    bool EditOrdinaryKey(QWidget*, uint8_t&, int) override { return false; }
    bool RunMacroManager(QWidget*) override { return false; }
    void CloseChildDialogs() override {}
};

// What the texts say in each language, as the translator wrote them.
struct Language {
    const char* module;
    QString minimise, macros, combination, pressed, released, recordDelays, repeat;
};
const Language kLanguages[] = {
    {"lan-en.dll", "Minimise", "Macros", "Combination", "pressed", "released", "Record delays",
     "Repeat"},
    {"lan-de.dll", "Minimieren", "Makros", "Kombination", "gedrückt", "losgelassen",
     "Pausen aufzeichnen", "Wiederholen"},
};

class AccessibilityTest : public testing::QtTest, public ::testing::WithParamInterface<Language> {
  protected:
    void SetUp() override {
        testing::UseInAppCaptureOnly();
        if (!fs::exists(kSkins / kSkinConfig)) GTEST_SKIP() << "no skins in the bundle";
        strings = LanguageModule::Load(kBundle / "lang" / GetParam().module);
        MakeDefaultRecord(*shared.block, strings);
        shared.block->profiles[0].profileName.assign(u"Racing");
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::vector<AccessibleNode> Shown(QWidget& w) {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        return AccessibleTree(&w);
    }
    static int Count(const std::vector<AccessibleNode>& nodes, QAccessible::Role role) {
        return int(std::count_if(nodes.begin(), nodes.end(),
                                 [role](const AccessibleNode& n) { return n.role == role; }));
    }

    LanguageModule strings;
    testing::FakeShared shared;
    testing::FakeAgent agent;
    testing::FakeFile file;
    fs::path dir = testing::MakeTempDir();
    MacroStore macros{dir / "sequence.dat"};
    NoChildWindows children;
    std::unique_ptr<MappedKeyboardLayout> layout = FixedUsLayout();
};

TEST_P(AccessibilityTest, MainWindow) {
    CConfigDlg w(ConfigServices{shared, agent, file, macros, strings, children}, kSkins);
    w.Start();
    const std::vector<AccessibleNode> tree = Shown(w);
    EXPECT_EQ(UnnamedControls(tree), std::vector<std::string>{});

    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree.front().role, QAccessible::Window);
    EXPECT_EQ(tree.front().name, "Orvel");
    const AccessibleNode* minimise = NodeOf(tree, w.button(kKeyMinimise));
    ASSERT_NE(minimise, nullptr);
    EXPECT_EQ(minimise->name, GetParam().minimise);
    EXPECT_EQ(NodeOf(tree, w.button(kKeyMacroManager))->name, GetParam().macros);

    // The five profiles are one choice, the edited one checked.
    EXPECT_EQ(Count(tree, QAccessible::RadioButton), kProfileCount);
    const AccessibleNode* first = NodeOf(tree, w.button(kKeyProfile1));
    EXPECT_TRUE(first->checkable && first->checked);
    EXPECT_FALSE(NodeOf(tree, w.button(kKeyProfile1 + 1))->checked);

    // Keys by the keycap's name; what a programmable key does is its description.
    const AccessibleNode* g1 = NodeOf(tree, w.mainPage()->programmableKey(0));
    EXPECT_EQ(g1->name, "G1");
    EXPECT_FALSE(g1->description.isEmpty());
    const int a = int(std::find(factoryKeyMap.begin(), factoryKeyMap.end(), 0x04) -
                      factoryKeyMap.begin());
    EXPECT_EQ(NodeOf(tree, w.mainPage()->ordinaryKey(a))->name, "A");
    EXPECT_EQ(NodeOf(tree, w.mainPage()->ordinaryKey(1))->name, "F1");
    EXPECT_EQ(NodeOf(tree, w.mainPage()->ordinaryKey(12))->name, "F12");

    // Texts are labels, read as they stand.
    const AccessibleNode* name = NodeOf(tree, w.staticText());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->role, QAccessible::StaticText);
    EXPECT_EQ(name->name, "Racing");
}

TEST_P(AccessibilityTest, AssignmentDialogs) {
    KeyEntry entry;
    std::memset(&entry, 0, sizeof entry);
    OpenDialogRegistry registry;
    CAssignButton d(entry, 0, strings, kSkins, &registry, nullptr);
    std::vector<AssignPage> pages(kAssignPages.begin(), kAssignPages.end());
    for (AssignPage p : pages) {
        SCOPED_TRACE(int(p));
        d.button(kAssignKeyFirstTab + int(p))->click();
        const std::vector<AccessibleNode> tree = Shown(d);
        EXPECT_EQ(UnnamedControls(tree), std::vector<std::string>{});
        EXPECT_EQ(Count(tree, QAccessible::PageTab), kAssignPageCount);
        const AccessibleNode* tab = NodeOf(tree, d.button(kAssignKeyFirstTab + int(p)));
        EXPECT_TRUE(tab->checkable && tab->checked);
    }
    EXPECT_EQ(NodeOf(AccessibleTree(&d),
                     d.button(kAssignKeyFirstTab + int(AssignPage::Combination)))->name,
              GetParam().combination);

    CAssignNormalKey normal(NormalKeyServices{strings, *layout, kSkins, [] {}}, 0x04, 45, nullptr);
    const std::vector<AccessibleNode> tree = Shown(normal);
    EXPECT_EQ(UnnamedControls(tree), std::vector<std::string>{});
    EXPECT_EQ(Count(tree, QAccessible::PageTab), 2);
}

TEST_P(AccessibilityTest, MacroManager) {
    tagElement m = testing::MacroNamed(u"Jump");
    m.events[0] = {0x04, kMacroActionPressed, 50};
    m.events[1] = {0x04, kMacroActionReleased, 0};
    m.eventCount = 2;
    macros.library().Append(m);
    RecorderState recorder;
    testing::FakeCapture capture;
    CMacroManager manager(MacroManagerServices{macros, strings, *layout, kSkins,
                                               [](int, int) { return true; }, [] {}, &recorder,
                                               [] { return 0u; }, &capture},
                          nullptr);
    manager.show();
    PostWindowMessage(&manager, WM_LIST_CHOICE, 0, kMacroListKind);
    QApplication::processEvents();
    const std::vector<AccessibleNode> tree = Shown(manager);
    EXPECT_EQ(UnnamedControls(tree), std::vector<std::string>{});

    const AccessibleNode* delays = NodeOf(tree, manager.button(kMacroKeyRecordDelays));
    EXPECT_EQ(delays->role, QAccessible::CheckBox);
    EXPECT_EQ(delays->name, GetParam().recordDelays);
    EXPECT_FALSE(delays->checked);
    EXPECT_EQ(NodeOf(tree, manager.repeatEdit())->name, GetParam().repeat);

    // The action cells say what the arrows show.
    std::vector<QString> cells;
    for (const AccessibleNode& n : tree)
        if (n.role == QAccessible::Cell) cells.push_back(n.name);
    EXPECT_NE(std::find(cells.begin(), cells.end(), GetParam().pressed), cells.end());
    EXPECT_NE(std::find(cells.begin(), cells.end(), GetParam().released), cells.end());
    EXPECT_EQ(std::find(cells.begin(), cells.end(), QString(QChar(0x2193))), cells.end());

    manager.button(kMacroKeyDropDown)->click();
    ASSERT_NE(manager.dropDown(), nullptr);
    const std::vector<AccessibleNode> list = AccessibleTree(manager.dropDown());
    EXPECT_EQ(UnnamedControls(list), std::vector<std::string>{});
    EXPECT_EQ(Count(list, QAccessible::ListItem), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibilityTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& language) {
                             return std::string(language.param.module).substr(4, 2);
                         });

}  // namespace
}  // namespace orvel
