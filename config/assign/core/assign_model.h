// SPDX-License-Identifier: MIT
#pragma once
// The rules of the key assignment dialog, without a toolkit: which child page an entry is
// edited on, the page changes with their capture hand-over, and restoring the key's factory
// function. The dialog window carries them out through AssignPagePort.

#include <array>
#include <cstdint>
#include <optional>

#include "settings/language_strings.h"
#include "settings/settings_record.h"

namespace orvel {

// The four child pages, in the order of their tabs' skin keys "5".."8".
enum class AssignPage { SingleKey = 0, Macro = 1, Media = 2, Combination = 3 };
inline constexpr int kAssignPageCount = 4;
inline constexpr std::array<AssignPage, kAssignPageCount> kAssignPages = {
    AssignPage::SingleKey, AssignPage::Macro, AssignPage::Media, AssignPage::Combination};

// The page an entry of `functionGroup` is edited on: 3 single key, 4 media, 5 macro, and
// every other value (combinations, the factory group, anything unknown) the combination page.
AssignPage PageForGroup(uint8_t functionGroup);

// What the dialog does on the rules' behalf.
class AssignPagePort {
  public:
    virtual ~AssignPagePort() = default;
    virtual void SetPageVisible(AssignPage page, bool visible) = 0;
    // Posts WM_CAPTURE_CONTROL (1 start, 0 stop) to a capturing page.
    virtual void PostCaptureControl(AssignPage page, bool start) = 0;
    // Ends keystroke capture at once (pages that do not capture).
    virtual void RemoveCapture() = 0;
    // Sets a tab's checked state and redraws it when that changes.
    virtual void SetTabChecked(AssignPage page, bool checked) = 0;
    virtual void RunShowPage(AssignPage page) = 0;
    virtual void ResetCombination() = 0;
    // Whether the page holds a function the user gave the key: false for the macro page
    // while no macro is chosen on it.
    virtual bool HoldsChoice(AssignPage page) const = 0;
};

class AssignDialogModel {
  public:
    // `keyIndex` 0..19; the entry is the working copy, owned by the caller.
    AssignDialogModel(KeyEntry& workingEntry, int keyIndex, const LanguageStrings& strings,
                      AssignPagePort& pages);

    // At creation: the combination page is current, its tab checked, the others hidden.
    void Create();
    // When the dialog initialises: the page of the entry's group comes up.
    void Initialise();
    void SelectPage(AssignPage page);
    void RestoreDefault();
    // Run on OK, before the opener reads the entry.
    void FinishOk();

    AssignPage currentPage() const { return current_; }
    int keyIndex() const { return keyIndex_; }

  private:
    // Steps 2..5 of a page change, without the "already current" check.
    void BringUp(AssignPage page);
    void HandOverCapture(AssignPage page);

    KeyEntry& entry_;
    // The key as it was when the dialog opened: OK on a page that holds no choice keeps it.
    const KeyEntry opened_;
    int keyIndex_;
    const LanguageStrings& strings_;
    AssignPagePort& pages_;
    AssignPage current_ = AssignPage::Combination;
    // Set by RestoreDefault for a key whose factory function sends no key code (keys 6..20):
    // the combination page turns such an entry into an empty combination, which the opener
    // would not store, so OK hands back the factory function instead while nothing else has
    // been chosen.
    bool factoryPending_ = false;
    // What each page held when the user left it for another tab: coming back shows it again,
    // and it is what OK stores, instead of the page's empty function.
    std::array<std::optional<KeyEntry>, kAssignPageCount> left_{};
};

}  // namespace orvel
