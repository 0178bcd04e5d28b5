// SPDX-License-Identifier: MIT
#include "config/macros_ui/core/macro_editor.h"

#include <gtest/gtest.h>

#include <memory>

#include "config/macros_ui/core/macro_names.h"
#include "tests/macros_ui/macro_fakes.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;
using testing::MacroNamed;

constexpr uint32_t kVkA = 0x41, kVkB = 0x42, kVkC = 0x43, kVkD = 0x44;
constexpr uint32_t kUp = 0x80;
constexpr uint8_t kCodeA = 0x04, kCodeB = 0x05;

class MacroEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store.path = dir / "sequence.dat";
        layout = FixedUsLayout();
        editor = std::make_unique<MacroEditor>(MacroEditorPorts{
            store, view, capture, *layout, strings, recorder, [this] { return now; }});
        editor->Initialise();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A macro of `n` events (codes 1..n, pressed, delays 100 + i) made current.
    void LoadMacroWithEvents(int n) {
        tagElement m = MacroNamed(u"Base");
        for (int i = 0; i < n; ++i) m.events[i] = {uint8_t(i + 1), 1, uint16_t(100 + i)};
        m.eventCount = n;
        m.repeatCount = 7;
        store.library().Append(m);
        editor->ChooseMacro(int(store.library().size()) - 1);
    }
    void Key(uint32_t vk, uint32_t flags = 0) { editor->OnKeyCaptured(vk, flags); }
    void Tap(uint32_t vk) {
        Key(vk);
        Key(vk, kUp);
    }
    std::vector<uint8_t> Codes() const {
        std::vector<uint8_t> codes;
        for (int i = 0; i < editor->eventCount(); ++i) codes.push_back(editor->events()[i].code);
        return codes;
    }
    std::vector<uint16_t> Delays(const MacroEvent* events, int n) const {
        std::vector<uint16_t> d;
        for (int i = 0; i < n; ++i) d.push_back(events[i].delay);
        return d;
    }
    MacroLibrary Reloaded() const {
        MacroLibrary lib;
        LoadMacroLibrary(lib, store.path);
        return lib;
    }

    fs::path dir = testing::MakeMacroTempDir();
    MacroStore store;
    testing::FakeManagerView view;
    testing::FakeCapture capture;
    testing::MacroStrings strings;
    std::unique_ptr<KeyboardLayout> layout;
    RecorderState recorder;
    uint32_t now = 1000;
    std::unique_ptr<MacroEditor> editor;
};

TEST(NewMacroNameTest, TakesTheNextNumberOrTheFirstFreeSuffix) {
    struct Case {
        std::vector<std::u16string> existing;
        std::u16string expected;
    } cases[] = {
        {{}, u"M1"},
        {{u"M1", u"M2"}, u"M3"},
        {{u"M3", u"X"}, u"M3_1"},
        {{u"m3 ", u"M3_1"}, u"M3_2"},  // names compare trimmed and without case
    };
    for (const Case& c : cases) {
        MacroLibrary lib;
        for (const auto& n : c.existing) lib.Append(MacroNamed(n));
        EXPECT_EQ(NewMacroName(lib, u"M"), c.expected);
    }
}

TEST_F(MacroEditorTest, StartsWithNoMacroAndQuietEventButtons) {
    EXPECT_EQ(editor->currentIndex(), -1);
    EXPECT_FALSE(view.eventButtons);
    EXPECT_TRUE(view.shown.empty());
}

TEST_F(MacroEditorTest, NewMacroIsLoadedAndWrittenAtOnce) {
    editor->NewMacro();
    EXPECT_EQ(editor->currentIndex(), 0);
    EXPECT_EQ(view.name, u"M1");
    EXPECT_TRUE(view.eventButtons);
    EXPECT_EQ(view.repeatShown, 1);
    MacroLibrary saved = Reloaded();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name.str(), u"M1");
    EXPECT_EQ(saved[0].repeatCount, 1);
}

TEST_F(MacroEditorTest, HeldKeyGivesOnePressAndOneReleaseAndRepeatsOfAKeyAreKept) {
    editor->NewMacro();
    editor->ToggleRecording();
    EXPECT_EQ(capture.installs, 1);
    EXPECT_TRUE(view.recordingShown);
    Key(kVkA);
    Key(kVkA);  // auto-repeat
    Key(kVkA);
    Key(kVkA, kUp);
    Tap(kVkA);  // the same key again: the flags differ from the last report each time
    editor->ToggleRecording();
    EXPECT_EQ(capture.removes, 1);
    EXPECT_FALSE(view.recordingShown);

    const tagElement& m = store.library()[0];
    ASSERT_EQ(m.eventCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.events[i].code, kCodeA);
        EXPECT_EQ(m.events[i].action, i % 2 == 0 ? kMacroActionPressed : kMacroActionReleased);
    }
    EXPECT_EQ(Delays(m.events, 4), (std::vector<uint16_t>{50, 50, 50, 0}));
    EXPECT_EQ(Reloaded()[0].eventCount, 4);
}

TEST_F(MacroEditorTest, RecordedDelaysAreTheTimeToTheNextEventCappedAt65535) {
    editor->NewMacro();
    editor->SetRecordDelays(true);
    editor->ToggleRecording();
    Key(kVkA);
    now += 120;
    Key(kVkA, kUp);
    now += 70000;  // longer than a delay can hold
    Key(kVkB);
    now += 5;
    Key(kVkB, kUp);
    editor->ToggleRecording();
    const tagElement& m = store.library()[0];
    EXPECT_EQ(Delays(m.events, m.eventCount), (std::vector<uint16_t>{120, 65535, 5, 0}));
    EXPECT_EQ(recorder.lastEventTick, 0u);
}

TEST_F(MacroEditorTest, KeyConversionsOfRecording) {
    editor->NewMacro();
    editor->ToggleRecording();
    Key(0x0D, 0x01);  // keypad Enter: Return with the extended flag
    Key(0x0D);        // main Enter
    Key(0xF0);        // never recorded
    Key(0xDC);
    Key(0xDD);  // kept as it is
    Key(0x07);  // no key code: 0
    EXPECT_EQ(Codes(), (std::vector<uint8_t>{0x58, 0x28, 0xDD, 0x00}));
}

TEST_F(MacroEditorTest, RecordingWithARowSelectedInsertsAfterIt) {
    LoadMacroWithEvents(4);
    editor->OnSelection(2, 0);
    editor->ToggleRecording();
    EXPECT_TRUE(editor->insertMode());
    Key(kVkA);
    Key(kVkB);
    EXPECT_EQ(editor->selectedRow(), 4);
    editor->ToggleRecording();
    const tagElement& m = store.library()[0];
    ASSERT_EQ(m.eventCount, 6);
    EXPECT_EQ(Codes(), (std::vector<uint8_t>{1, 2, kCodeA, kCodeB, 3, 4}));
    // The event before each insertion took the fixed delay; the second new one keeps it, and
    // the events after the insertion keep theirs.
    EXPECT_EQ(Delays(m.events, 6), (std::vector<uint16_t>{100, 50, 50, 50, 102, 103}));
}

TEST_F(MacroEditorTest, RecordingWithTheHeaderSelectedReplacesTheEvents) {
    LoadMacroWithEvents(3);
    editor->OnSelection(0, 0);
    editor->ToggleRecording();
    EXPECT_TRUE(view.shown.empty());
    Tap(kVkA);
    editor->ToggleRecording();
    EXPECT_EQ(store.library()[0].eventCount, 2);
}

TEST_F(MacroEditorTest, LoadingSelectsTheLastRowSoRecordingAppends) {
    LoadMacroWithEvents(2);
    EXPECT_EQ(editor->selectedRow(), 2);
    EXPECT_EQ(view.focusRow, 2);
    editor->ToggleRecording();
    Key(kVkA);
    editor->ToggleRecording();
    EXPECT_EQ(Codes(), (std::vector<uint8_t>{1, 2, kCodeA}));
}

TEST_F(MacroEditorTest, RecordingStopsByItselfAtFiftyEvents) {
    editor->NewMacro();
    editor->ToggleRecording();
    for (int i = 0; i < 25; ++i) Tap(i % 2 ? kVkC : kVkD);
    EXPECT_FALSE(editor->recording());
    EXPECT_EQ(capture.removes, 1);
    const tagElement& m = store.library()[0];
    EXPECT_EQ(m.eventCount, 50);
    // Stored before the list was rebuilt: the last event keeps its delay in the macro...
    EXPECT_EQ(m.events[49].delay, 50);
    EXPECT_EQ(Reloaded()[0].events[49].delay, 50);
    // ...while the editor's copy shows 0.
    EXPECT_EQ(editor->events()[49].delay, 0);
}

TEST_F(MacroEditorTest, RecordingIntoAFullMacroAddsNothingAndStops) {
    LoadMacroWithEvents(50);
    editor->OnSelection(10, 0);
    editor->ToggleRecording();
    Key(kVkA);
    EXPECT_FALSE(editor->recording());
    EXPECT_EQ(store.library()[0].eventCount, 50);
    EXPECT_EQ(store.library()[0].events[9].delay, 50);  // the event before the insertion point
    EXPECT_EQ(Codes()[10], 11);
}

TEST_F(MacroEditorTest, ReportsAfterTheRecordingStoppedAreIgnored) {
    editor->NewMacro();
    editor->ToggleRecording();
    Key(kVkA);
    editor->ToggleRecording();
    Key(kVkB);
    EXPECT_EQ(editor->eventCount(), 1);
}

TEST_F(MacroEditorTest, ChoosingAnotherMacroWhileRecordingStoresTheRecordingFirst) {
    LoadMacroWithEvents(2);
    store.library().Append(MacroNamed(u"Other"));
    editor->OnSelection(1, 0);
    editor->ToggleRecording();
    Key(kVkA);
    editor->ChooseMacro(1);
    EXPECT_FALSE(editor->recording());
    EXPECT_EQ(capture.removes, 1);
    EXPECT_EQ(store.library()[0].eventCount, 3);
    EXPECT_EQ(store.library()[1].eventCount, 0);
    Key(kVkB);
    EXPECT_EQ(editor->eventCount(), 0);
}

TEST_F(MacroEditorTest, EventCommands) {
    using Op = void (MacroEditor::*)();
    struct Case {
        const char* what;
        Op op;
        int row;
        std::vector<uint8_t> codes;
        int newRow;
        uint16_t storedLastDelay;  // the own delay of the event that ends up last
    } cases[] = {
        {"delete", &MacroEditor::DeleteEvent, 2, {1, 3, 4}, 2, 103},
        {"delete last", &MacroEditor::DeleteEvent, 4, {1, 2, 3}, 3, 102},
        {"up", &MacroEditor::MoveEventUp, 3, {1, 3, 2, 4}, 2, 103},
        {"down", &MacroEditor::MoveEventDown, 1, {2, 1, 3, 4}, 2, 103},
        {"top", &MacroEditor::MoveEventToTop, 3, {3, 1, 2, 4}, 1, 103},
        {"bottom", &MacroEditor::MoveEventToBottom, 2, {1, 3, 4, 2}, 4, 101},
        {"up from first", &MacroEditor::MoveEventUp, 1, {1, 2, 3, 4}, 1, 103},
        {"down from last", &MacroEditor::MoveEventDown, 4, {1, 2, 3, 4}, 4, 103},
        {"delete header", &MacroEditor::DeleteEvent, 0, {1, 2, 3, 4}, 0, 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.library().Clear();
        LoadMacroWithEvents(4);
        editor->OnSelection(c.row, 0);
        (editor.get()->*c.op)();
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(editor->selectedRow(), c.newRow);
        const tagElement& m = store.library()[0];
        if (c.codes != std::vector<uint8_t>{1, 2, 3, 4}) {
            EXPECT_EQ(m.eventCount, int(c.codes.size()));
            EXPECT_EQ(m.events[m.eventCount - 1].delay, c.storedLastDelay);
            EXPECT_EQ(view.focusRow, c.newRow);
        }
    }
}

TEST_F(MacroEditorTest, MovingThroughTheLastRowKeepsEveryDelay) {
    LoadMacroWithEvents(4);  // delays 100 101 102 103
    const std::vector<uint16_t> loaded{100, 101, 102, 103};
    EXPECT_EQ(Delays(editor->events(), 4), loaded);
    EXPECT_EQ(Delays(view.shown.data(), 4), loaded);  // the last row shows its own too
    editor->OnSelection(1, 0);
    editor->MoveEventToBottom();
    EXPECT_EQ(Delays(editor->events(), 4), (std::vector<uint16_t>{101, 102, 103, 100}));
    editor->MoveEventToTop();
    EXPECT_EQ(Delays(editor->events(), 4), loaded);
    // One row at a time, down through the last row and up again.
    editor->OnSelection(3, 0);
    editor->MoveEventDown();
    editor->MoveEventUp();
    EXPECT_EQ(Delays(editor->events(), 4), loaded);
    EXPECT_EQ(Delays(store.library()[0].events, 4), loaded);
    EXPECT_EQ(Delays(Reloaded()[0].events, 4), loaded);
}

TEST_F(MacroEditorTest, ClearEmptiesTheEventsButNotTheMacrosRepeatCount) {
    LoadMacroWithEvents(3);
    editor->ClearEvents();
    EXPECT_EQ(editor->eventCount(), 0);
    EXPECT_EQ(view.repeatShown, 1);
    EXPECT_EQ(editor->selectedRow(), 0);
    EXPECT_EQ(store.library()[0].eventCount, 0);
    EXPECT_EQ(store.library()[0].repeatCount, 7);
    EXPECT_EQ(Reloaded()[0].eventCount, 0);
}

TEST_F(MacroEditorTest, EditedDelayIsLimitedAndWritten) {
    LoadMacroWithEvents(3);
    EXPECT_TRUE(editor->OnDelayEdited(5, 1));
    EXPECT_TRUE(editor->OnDelayEdited(70000, 2));
    EXPECT_FALSE(editor->OnDelayEdited(300, 0));
    EXPECT_FALSE(editor->OnDelayEdited(300, 4));
    EXPECT_EQ(store.library()[0].events[0].delay, 10);
    EXPECT_EQ(store.library()[0].events[1].delay, 65535);
    EXPECT_EQ(Reloaded()[0].events[1].delay, 65535);
    EXPECT_EQ(DelayFromCellText(u"42ms"), 42);
    EXPECT_EQ(DelayFromCellText(u""), 10);
    EXPECT_EQ(DelayFromCellText(u"999999"), 65535);
}

TEST_F(MacroEditorTest, EditedDelayWithoutAMacroIsRefused) {
    EXPECT_FALSE(editor->OnDelayEdited(100, 1));
}

TEST_F(MacroEditorTest, RepeatCountIsLimitedAndShownWhenChanged) {
    LoadMacroWithEvents(1);
    struct Case {
        std::u16string typed;
        int value;
        bool replaced;
    } cases[] = {
        {u"300", 255, true}, {u"0", 1, true},   {u"", 1, true},       {u"-5", 1, true},
        {u" 42", 42, false}, {u"7x", 7, false}, {u"255", 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        const int shows = view.repeatShows;
        editor->CommitRepeat(c.typed);
        EXPECT_EQ(editor->repeat(), c.value);
        EXPECT_EQ(store.library()[0].repeatCount, c.value);
        EXPECT_EQ(view.repeatShows - shows, c.replaced ? 1 : 0);
        if (c.replaced) {
            EXPECT_EQ(view.repeatShown, c.value);
        }
    }
    EXPECT_EQ(Reloaded()[0].repeatCount, 255);
}

TEST_F(MacroEditorTest, Renaming) {
    store.library().Append(MacroNamed(u"Taken"));
    editor->NewMacro();  // M2
    editor->OpenNameEditor();
    EXPECT_TRUE(view.nameEditorOpen);

    editor->CommitName(u"  Fire  ");
    EXPECT_EQ(store.library()[1].name.str(), u"Fire");
    EXPECT_EQ(view.name, u"Fire");
    EXPECT_FALSE(view.nameEditorOpen);
    EXPECT_EQ(Reloaded()[1].name.str(), u"Fire");

    editor->CommitName(u"FIRE");  // a change of case alone is discarded
    EXPECT_EQ(store.library()[1].name.str(), u"Fire");
    EXPECT_EQ(view.name, u"Fire");

    editor->CommitName(u"taken ");
    ASSERT_EQ(view.confirms.size(), 1u);
    EXPECT_EQ(view.confirms[0], std::make_pair(str::kWarningCaption, str::kMacroNameTaken));
    EXPECT_EQ(store.library()[1].name.str(), u"Fire");
    EXPECT_EQ(view.name, u"Fire");
}

TEST_F(MacroEditorTest, DeletingAsksAndLoadsTheNextMacro) {
    for (auto n : {u"A", u"B", u"C"}) store.library().Append(MacroNamed(n));
    editor->ChooseMacro(2);
    view.confirmAnswer = false;
    editor->DeleteMacroCommand();
    EXPECT_EQ(store.library().size(), 3u);
    view.confirmAnswer = true;
    editor->DeleteMacroCommand();
    EXPECT_EQ(view.confirms.back(),
              std::make_pair(str::kWarningCaption, str::kConfirmDeleteNamedMacro));
    EXPECT_EQ(view.confirmedName, u"C") << "the question names the macro it deletes";
    EXPECT_EQ(editor->currentIndex(), 1);
    EXPECT_EQ(view.name, u"B");
    EXPECT_EQ(Reloaded().size(), 2u);
}

TEST_F(MacroEditorTest, DeletingTheLastMacroLeavesNone) {
    LoadMacroWithEvents(3);
    editor->DeleteMacroCommand();
    EXPECT_EQ(editor->currentIndex(), -1);
    EXPECT_EQ(editor->currentMacro(), nullptr);
    EXPECT_EQ(view.name, u"");
    EXPECT_TRUE(view.shown.empty());
    EXPECT_FALSE(view.eventButtons);
    EXPECT_EQ(Reloaded().size(), 0u);
    editor->DeleteMacroCommand();  // nothing current: no question
    EXPECT_EQ(view.confirms.size(), 1u);
}

TEST_F(MacroEditorTest, AHandEditedEventCountIsReadAsAtMostFifty) {
    tagElement m = MacroNamed(u"Odd");
    m.eventCount = 1000;
    store.library().Append(m);
    editor->ChooseMacro(0);
    EXPECT_EQ(editor->eventCount(), 50);
    EXPECT_EQ(view.shown.size(), 50u);
}

}  // namespace
}  // namespace orvel
