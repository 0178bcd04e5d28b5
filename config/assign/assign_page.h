// SPDX-License-Identifier: MIT
#pragma once
// The contract between the key assignment dialog and its four child pages (single key, macro,
// media, key combination). The dialog owns the one working copy of the key's entry; a child
// page reaches it through its host and changes it in place.
//
// The dialog posts WM_CAPTURE_CONTROL (1039, wParam 1 start / 0 stop) to the two capturing
// pages as a PostedMessageEvent (skin/qt/posted_message.h), so that a stop is always handled
// before the following start; a page handles it in event() and answers 1.

#include <QWidget>

#include "settings/language_strings.h"
#include "settings/settings_record.h"

namespace orvel {

class AssignPageHost {
public:
    virtual ~AssignPageHost() = default;
    virtual KeyEntry& WorkingEntry() = 0;
    // 0..19, the position of the key being edited.
    virtual int KeyIndex() const = 0;
    virtual const LanguageStrings& Strings() const = 0;
};

class AssignChildPage : public QWidget {
public:
    AssignChildPage(AssignPageHost& host, QWidget* parent) : QWidget(parent), host_(host) {}

    // Run each time the page becomes visible: adopts the working entry when its functionGroup
    // belongs to this page, and otherwise rewrites it into the page's own empty or default
    // function.
    virtual void ShowPage() = 0;
    // The key-combination page only: captureCount 0, key slots 0, its text empty.
    virtual void ResetCombination() {}
    // The macro page only: destroys and forgets its open drop-down list, if any.
    virtual void CloseDropDown() {}
    // Whether the page holds a function the user gave the key (the macro page: a macro is
    // chosen); the other pages always hold one, if only their empty function.
    virtual bool HoldsChoice() const { return true; }
    // The capturing pages only: from now on key reports still on their way are dropped; the
    // capture itself ends when the stop message arrives or the dialog removes it.
    virtual void StopTakingKeys() {}

protected:
    AssignPageHost& host_;
};

}  // namespace orvel
