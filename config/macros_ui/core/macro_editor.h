// SPDX-License-Identifier: MIT
#pragma once
// The macro manager's rules: one macro of the library at a time is loaded into an editor
// buffer, recorded into, edited and renamed, and every change is written to the library and
// its file at once. The window shows what the editor tells it and forwards the user's actions.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "config/core/config_ports.h"
#include "config/macros_ui/core/key_recorder.h"
#include "settings/key_tables.h"
#include "settings/language_strings.h"

namespace orvel {

// The manager's window as the editor sees it.
class MacroManagerView {
  public:
    virtual ~MacroManagerView() = default;
    // The header row and one row for each of the first `count` events.
    virtual void ShowEvents(const MacroEvent* events, int count) = 0;
    // Puts the focus cell on (row, 0) and scrolls it into view; reports no selection.
    virtual void FocusRow(int row) = 0;
    // The name label and the name edit.
    virtual void ShowName(const std::u16string& name) = 0;
    // true: the name edit is shown, enabled and focused in place of the label; false: back.
    virtual void ShowNameEditor(bool editing) = 0;
    virtual void ShowRepeat(int repeat) = 0;
    // The seven event buttons: record, delete, clear and the four moves.
    virtual void EnableEventButtons(bool enabled) = 0;
    // Record button checked; all but it, the delay toggle, the drop-down, the on-screen
    // keyboard button and the name label disabled (or all enabled again).
    virtual void ShowRecording(bool recording) = 0;
    // Warning box with OK and Cancel; true for OK.
    virtual bool Confirm(int captionString, int textString) = 0;
    // The same, with "%1" of the text replaced by `name`.
    virtual bool ConfirmNamed(int captionString, int textString, const std::u16string& name) = 0;
};

// Keystroke capture with the manager as target.
class MacroCapturePort {
  public:
    virtual ~MacroCapturePort() = default;
    virtual void Install() = 0;
    virtual void Remove() = 0;
};

struct MacroEditorPorts {
    MacroStore& store;
    MacroManagerView& view;
    MacroCapturePort& capture;
    const KeyboardLayout& layout;
    const LanguageStrings& strings;
    RecorderState& recorder;
    std::function<uint32_t()> tickCount;  // milliseconds, wrapping
};

inline constexpr int kMinEventDelay = 10;
inline constexpr int kMaxEventDelay = 65535;
inline constexpr int kDefaultEventDelay = 50;
inline constexpr int kMinRepeat = 1;
inline constexpr int kMaxRepeat = 255;

class MacroEditor {
  public:
    explicit MacroEditor(const MacroEditorPorts& ports);

    // The page has just been built: no macro, an event list with only its header.
    void Initialise();

    // A choice from the drop-down list: that macro (or none, for a row without one).
    void ChooseMacro(int index);
    void NewMacro();
    // Asks first; only with a current macro.
    void DeleteMacroCommand();

    void ToggleRecording();
    void OnKeyCaptured(uint32_t virtualKey, uint32_t flags);
    void SetRecordDelays(bool on) { recordDelays_ = on; }

    void DeleteEvent();
    void MoveEventUp();
    void MoveEventDown();
    void MoveEventToTop();
    void MoveEventToBottom();
    void ClearEvents();

    void OnSelection(int row, int column);
    // A delay typed into the grid row `row`; false when that is no event row of a macro.
    bool OnDelayEdited(int value, int row);
    // The repeat edit's text, read on every change of an edit's text.
    void CommitRepeat(const std::u16string& text);
    // The name edit's text, committed by any other command and by a background click. False
    // when the name was taken by another macro: the user was warned and the name stayed.
    bool CommitName(const std::u16string& text);
    // The name label was clicked.
    void OpenNameEditor();
    // Before the page ends with OK: saves once more when the last save failed. False when the
    // file still lags behind the library (the failure was reported again).
    bool SaveIfBehind();

    int currentIndex() const { return currentIndex_; }
    const tagElement* currentMacro() const { return current_; }
    const MacroEvent* events() const { return events_.data(); }
    int eventCount() const { return count_; }
    int repeat() const { return repeat_; }
    int selectedRow() const { return selectedRow_; }
    bool recording() const { return recording_; }
    bool insertMode() const { return insertMode_; }
    int insertPosition() const { return insertPosition_; }

  private:
    void LoadMacro(int index);
    void DeleteMacro();
    void StartRecording();
    void StopRecording();
    void RebuildForRecording();
    void RebuildForEditing();
    void StoreEvents();
    void Save();
    // Common tail of the event commands.
    void FinishEdit(int newRow, bool rebuildFirst);

    MacroEditorPorts ports_;
    int currentIndex_ = -1;
    tagElement* current_ = nullptr;
    std::array<MacroEvent, kMacroEventCapacity> events_{};
    int count_ = 0;
    int repeat_ = kMinRepeat;
    int selectedRow_ = -1;
    int selectedColumn_ = -1;
    bool recording_ = false;
    bool recordDelays_ = false;
    bool eventSeen_ = false;
    bool insertMode_ = false;
    int insertPosition_ = -1;
    // The last save failed: the library holds changes that its file does not.
    bool fileBehind_ = false;
};

// The repeat edit's value: leading blanks skipped, a decimal integer (0 without digits).
long ParseLeadingInteger(const std::u16string& text);
// The delay a grid cell editor's text stands for: that integer limited to 10..65535.
int DelayFromCellText(const std::u16string& text);

}  // namespace orvel
