// SPDX-License-Identifier: MIT
#include "config/assign/core/assign_model.h"

#include "settings/record_defaults.h"

namespace orvel {

AssignPage PageForGroup(uint8_t functionGroup) {
    switch (functionGroup) {
        case kGroupSingleKey:
            return AssignPage::SingleKey;
        case kGroupMedia:
            return AssignPage::Media;
        case kGroupMacro:
            return AssignPage::Macro;
        default:
            return AssignPage::Combination;
    }
}

AssignDialogModel::AssignDialogModel(KeyEntry& workingEntry, int keyIndex,
                                     const LanguageStrings& strings, AssignPagePort& pages)
    : entry_(workingEntry),
      opened_(workingEntry),
      keyIndex_(keyIndex),
      strings_(strings),
      pages_(pages) {}

void AssignDialogModel::Create() {
    current_ = AssignPage::Combination;
    for (AssignPage p : kAssignPages) {
        pages_.SetPageVisible(p, p == current_);
        pages_.SetTabChecked(p, p == current_);
    }
}

void AssignDialogModel::Initialise() {
    AssignPage wanted = PageForGroup(entry_.functionGroup);
    if (wanted != AssignPage::Combination) {
        // The combination page was never shown: it has nothing of its own to keep.
        BringUp(wanted);
        return;
    }
    HandOverCapture(AssignPage::Combination);
    pages_.RunShowPage(AssignPage::Combination);
}

void AssignDialogModel::SelectPage(AssignPage page) {
    if (page == current_) return;
    factoryPending_ = false;
    left_[int(current_)] = entry_;
    // Back on a page the user left: its own function again, which its ShowPage adopts.
    if (left_[int(page)]) entry_ = *left_[int(page)];
    BringUp(page);
}

void AssignDialogModel::BringUp(AssignPage page) {
    if (page != current_) pages_.SetPageVisible(current_, false);
    pages_.SetPageVisible(page, true);
    current_ = page;
    HandOverCapture(page);
    for (AssignPage p : kAssignPages) pages_.SetTabChecked(p, p == page);
    pages_.RunShowPage(page);
}

// The stop always goes out before the start, and both are posted, so only one window is
// ever the capture target.
void AssignDialogModel::HandOverCapture(AssignPage page) {
    switch (page) {
        case AssignPage::SingleKey:
            pages_.PostCaptureControl(AssignPage::Combination, false);
            pages_.PostCaptureControl(AssignPage::SingleKey, true);
            break;
        case AssignPage::Combination:
            pages_.PostCaptureControl(AssignPage::SingleKey, false);
            pages_.PostCaptureControl(AssignPage::Combination, true);
            break;
        case AssignPage::Media:
        case AssignPage::Macro:
            pages_.RemoveCapture();
            break;
    }
}

void AssignDialogModel::RestoreDefault() {
    // Starting over: no page keeps what it held before.
    left_ = {};
    // Zeroes the entry, gives it the default name and the factory fields, lastKeyIndex 1.
    LoadKeyDefault(entry_, keyIndex_, strings_);
    pages_.ResetCombination();
    // ResetCombination empties the page's key slots; the factory codes go back after it.
    const ProgrammableKeyDefault& row = programmableKeyDefaults[keyIndex_];
    entry_.functionKind = row.functionKind;
    entry_.functionGroup = row.functionGroup;
    entry_.keyCode1 = row.keyCode1;
    entry_.keyCode2 = row.keyCode2;

    bool sendsNoCode = row.keyCode1 == 0;
    if (current_ != AssignPage::Combination) {
        BringUp(AssignPage::Combination);
    } else if (sendsNoCode) {
        // The page must hold its own empty combination here too, or keys captured next
        // would land in an entry still marked as the factory function.
        BringUp(AssignPage::Combination);
    }
    factoryPending_ = sendsNoCode;
}

void AssignDialogModel::FinishOk() {
    // A macro page on which no macro was chosen would hand back a macro entry without a
    // macro, half the old function and half nothing: the key stays as it was.
    if (!pages_.HoldsChoice(current_)) {
        entry_ = opened_;
        return;
    }
    bool nothingChosen = entry_.keyCode1 == 0 && entry_.functionGroup != kGroupMacro;
    if (factoryPending_ && nothingChosen) LoadKeyDefault(entry_, keyIndex_, strings_);
}

}  // namespace orvel
