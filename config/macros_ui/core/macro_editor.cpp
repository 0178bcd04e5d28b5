// SPDX-License-Identifier: MIT
#include "config/macros_ui/core/macro_editor.h"

#include <algorithm>
#include <cstring>

#include "config/macros_ui/core/macro_names.h"
#include "settings/macro_text.h"
#include "settings/save_failure.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {

// A file edited by hand may hold any count; the editor never reads past its fifty events.
int BoundedCount(int32_t count) {
    return std::clamp<int32_t>(count, 0, kMacroEventCapacity);
}

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

}  // namespace

long ParseLeadingInteger(const std::u16string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Saturates: only the side of the limits matters to the callers.
        value = std::min<long>(value * 10 + (text[i] - u'0'), 1L << 30);
    }
    return negative ? -value : value;
}

int DelayFromCellText(const std::u16string& text) {
    return int(std::clamp<long>(ParseLeadingInteger(text), kMinEventDelay, kMaxEventDelay));
}

MacroEditor::MacroEditor(const MacroEditorPorts& ports) : ports_(ports) {}

void MacroEditor::Initialise() {
    ports_.view.ShowEvents(events_.data(), 0);
    ports_.view.EnableEventButtons(false);
    // A library with macros opens on its first one, ready to edit or record into.
    if (!ports_.store.library().empty()) ChooseMacro(0);
}

void MacroEditor::Save() {
    int error = 0;
    fileBehind_ = !SaveMacroLibrary(ports_.store.library(), ports_.store.path, &error);
    if (fileBehind_) ReportSaveFailure(kSavedMacroLibrary, ports_.store.path, error);
}

bool MacroEditor::SaveIfBehind() {
    if (fileBehind_) Save();
    return !fileBehind_;
}

// --- loading, new, delete ---

void MacroEditor::ChooseMacro(int index) {
    // The list stays usable while recording; what was recorded belongs to the macro it was
    // recorded into, and the insertion point means nothing in another macro.
    if (recording_) StopRecording();
    currentIndex_ = index;
    LoadMacro(index);
}

void MacroEditor::LoadMacro(int index) {
    MacroLibrary& library = ports_.store.library();
    current_ = index >= 0 && std::size_t(index) < library.size() ? &library[index] : nullptr;
    if (current_) {
        ports_.view.EnableEventButtons(true);
        std::copy_n(current_->events, kMacroEventCapacity, events_.begin());
        count_ = BoundedCount(current_->eventCount);
        // A hand-edited file may hold any count: it shows as what the keyboard can play, and
        // stays as stored until the user commits a repeat count.
        repeat_ = std::clamp<int32_t>(current_->repeatCount, kMinRepeat, kMaxRepeat);
        ports_.view.ShowName(current_->name.str());
    } else {
        // Nothing left to record into or edit: the event commands go quiet until a macro is
        // chosen or made.
        ports_.view.EnableEventButtons(false);
        selectedRow_ = -1;
        count_ = 0;
        repeat_ = kMinRepeat;
        ports_.view.ShowName({});
    }
    ports_.view.ShowNameEditor(false);
    RebuildForRecording();
    ports_.view.ShowRepeat(repeat_);
}

void MacroEditor::NewMacro() {
    MacroLibrary& library = ports_.store.library();
    tagElement macro = EmptyMacro();
    macro.name.assign(NewMacroName(library, ports_.strings.LoadString(str::kNewMacroBase)));
    macro.repeatCount = kMinRepeat;
    library.Append(macro);
    currentIndex_ = int(library.size()) - 1;
    LoadMacro(currentIndex_);
    Save();
}

void MacroEditor::DeleteMacroCommand() {
    if (currentIndex_ < 0) return;
    // The question names the macro: the list shows only one name at a time, and a deleted
    // macro cannot be brought back.
    const std::u16string name = current_ ? current_->name.str() : std::u16string();
    if (ports_.view.ConfirmNamed(str::kWarningCaption, str::kConfirmDeleteNamedMacro, name))
        DeleteMacro();
}

void MacroEditor::DeleteMacro() {
    MacroLibrary& library = ports_.store.library();
    if (std::size_t(currentIndex_) >= library.size()) return;
    current_ = nullptr;  // the record is about to be freed
    library.Remove(std::size_t(currentIndex_));
    Save();
    RebuildForEditing();
    if (library.empty()) {
        currentIndex_ = -1;
    } else {
        currentIndex_ = std::min(currentIndex_, int(library.size()) - 1);
    }
    LoadMacro(currentIndex_);
}

// --- the event list ---

void MacroEditor::RebuildForEditing() {
    // An event's delay is its own wherever it moves to: on the last event it is the pause
    // before the macro repeats, and moving that event up again brings it back unchanged.
    ports_.view.ShowEvents(events_.data(), count_);
}

void MacroEditor::RebuildForRecording() {
    RebuildForEditing();
    if (!insertMode_) selectedRow_ = count_;
    ports_.view.FocusRow(selectedRow_);
}

void MacroEditor::StoreEvents() {
    if (!current_) return;
    std::copy(events_.begin(), events_.end(), current_->events);
    current_->eventCount = count_;
}

void MacroEditor::OnSelection(int row, int column) {
    selectedRow_ = row;
    selectedColumn_ = column;
}

// --- recording ---

void MacroEditor::ToggleRecording() {
    if (recording_) {
        StopRecording();
    } else {
        StartRecording();
    }
}

void MacroEditor::StartRecording() {
    if (selectedRow_ > 0) {
        // New events go after the selected one.
        insertMode_ = true;
        insertPosition_ = std::min(selectedRow_, count_);
    } else {
        count_ = 0;
        events_.fill(MacroEvent{});
        insertPosition_ = -1;
        ports_.view.ShowEvents(events_.data(), 0);
    }
    ports_.view.ShowRecording(true);
    recording_ = true;
    ports_.capture.Install();
    eventSeen_ = false;
}

void MacroEditor::StopRecording() {
    ports_.view.ShowRecording(false);
    recording_ = false;
    insertMode_ = false;
    ports_.capture.Remove();
    ports_.recorder.lastEventTick = 0;
    StoreEvents();
    Save();
}

void MacroEditor::OnKeyCaptured(uint32_t virtualKey, uint32_t flags) {
    // Reports still queued when the capture ended belong to no recording.
    if (!recording_) return;
    std::optional<MacroEvent> event =
        RecordedEvent(ports_.recorder, virtualKey, flags, ports_.layout);
    if (!event) return;

    const uint32_t now = ports_.tickCount();
    const int at = insertPosition_ == -1 ? count_ : std::min(insertPosition_, count_);
    if (at > 0) {
        uint32_t delay = kDefaultEventDelay;
        if (recordDelays_ && eventSeen_) {
            delay = std::min<uint32_t>(now - ports_.recorder.lastEventTick, kMaxEventDelay);
        }
        events_[at - 1].delay = uint16_t(delay);
    }
    if (count_ < kMacroEventCapacity) {
        std::copy_backward(events_.begin() + at, events_.begin() + count_,
                           events_.begin() + count_ + 1);
        event->delay = kDefaultEventDelay;
        events_[at] = *event;
        ++count_;
        ++selectedRow_;
        if (insertPosition_ != -1) ++insertPosition_;
    }
    ports_.recorder.lastEventTick = now;
    eventSeen_ = true;
    if (count_ == kMacroEventCapacity) StopRecording();
    // Nothing follows the key just appended: it gets no pause before the macro repeats,
    // until the next key sets its delay. Inserted keys are followed by the older events.
    if (insertPosition_ == -1) events_[count_ - 1].delay = 0;
    RebuildForRecording();
}

// --- event commands ---

void MacroEditor::FinishEdit(int newRow, bool rebuildFirst) {
    if (rebuildFirst) {
        RebuildForEditing();
        StoreEvents();
    } else {
        StoreEvents();
        RebuildForEditing();
    }
    Save();
    selectedRow_ = newRow;
    ports_.view.FocusRow(newRow);
}

void MacroEditor::DeleteEvent() {
    const int r = selectedRow_;
    if (r < 1 || r > count_) return;
    std::copy(events_.begin() + r, events_.begin() + count_, events_.begin() + r - 1);
    events_[count_ - 1] = MacroEvent{};
    --count_;
    FinishEdit(std::min(r, count_), false);
}

void MacroEditor::MoveEventUp() {
    const int r = selectedRow_;
    if (r < 2 || r > count_) return;
    std::swap(events_[r - 2], events_[r - 1]);
    FinishEdit(r - 1, true);
}

void MacroEditor::MoveEventDown() {
    const int r = selectedRow_;
    if (r < 1 || r > count_ - 1) return;
    std::swap(events_[r - 1], events_[r]);
    FinishEdit(r + 1, true);
}

void MacroEditor::MoveEventToTop() {
    const int r = selectedRow_;
    if (r < 2 || r > count_) return;
    std::rotate(events_.begin(), events_.begin() + r - 1, events_.begin() + r);
    FinishEdit(1, true);
}

void MacroEditor::MoveEventToBottom() {
    const int r = selectedRow_;
    if (r < 1 || r > count_ - 1) return;
    std::rotate(events_.begin() + r - 1, events_.begin() + r, events_.begin() + count_);
    FinishEdit(count_, true);
}

void MacroEditor::ClearEvents() {
    if (!current_) return;
    events_.fill(MacroEvent{});
    count_ = 0;
    repeat_ = kMinRepeat;
    insertMode_ = false;
    insertPosition_ = -1;
    RebuildForRecording();
    ports_.view.ShowRepeat(repeat_);
    // The macro keeps its repeat count until the repeat edit is committed.
    StoreEvents();
    Save();
    selectedRow_ = 0;
    ports_.view.FocusRow(0);
}

bool MacroEditor::OnDelayEdited(int value, int row) {
    if (row < 1 || row > count_ || !current_) return false;
    events_[row - 1].delay = uint16_t(std::clamp(value, kMinEventDelay, kMaxEventDelay));
    StoreEvents();
    Save();
    return true;
}

// --- repeat and name ---

void MacroEditor::CommitRepeat(const std::u16string& text) {
    const long typed = ParseLeadingInteger(text);
    const int value = int(std::clamp<long>(typed, kMinRepeat, kMaxRepeat));
    if (value != typed) ports_.view.ShowRepeat(value);
    repeat_ = value;
    if (current_) {
        current_->repeatCount = value;
        Save();
    }
}

bool MacroEditor::CommitName(const std::u16string& text) {
    bool settled = true;
    std::u16string result;
    if (current_) {
        const std::u16string wanted(TrimWhiteSpace(text));
        const std::u16string now(TrimWhiteSpace(current_->name.str()));
        result = now;
        if (EqualsIgnoreCase(wanted, now)) {
            // Unchanged, or only in letter case: nothing to rename.
        } else if (MacroNameExists(ports_.store.library(), wanted)) {
            ports_.view.Confirm(str::kWarningCaption, str::kMacroNameTaken);
            settled = false;
        } else {
            current_->name.assign(wanted);
            result = current_->name.str();
            Save();
        }
    }
    ports_.view.ShowName(result);
    ports_.view.ShowNameEditor(false);
    return settled;
}

void MacroEditor::OpenNameEditor() {
    ports_.view.ShowNameEditor(true);
}

}  // namespace orvel
