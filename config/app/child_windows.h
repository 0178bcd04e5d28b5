// SPDX-License-Identifier: MIT
#pragma once
// The windows the top-level window opens over itself and that other subsystems provide: the
// key assignment dialogs and the macro manager. Until they exist nothing opens.

#include <cstdint>

#include "settings/settings_record.h"

class QWidget;

namespace orvel {

class ChildWindows {
  public:
    virtual ~ChildWindows() = default;
    // Modal; each edits a private copy and returns true when it ended with OK.
    virtual bool EditProgrammableKey(QWidget* owner, KeyEntry& entry, int key) = 0;
    virtual bool EditOrdinaryKey(QWidget* owner, uint8_t& code, int position) = 0;
    virtual bool RunMacroManager(QWidget* owner) = 0;
    // Asks whichever of them is open to close.
    virtual void CloseChildDialogs() = 0;
};

class NoChildWindows final : public ChildWindows {
  public:
    bool EditProgrammableKey(QWidget*, KeyEntry&, int) override { return false; }
    bool EditOrdinaryKey(QWidget*, uint8_t&, int) override { return false; }
    bool RunMacroManager(QWidget*) override { return false; }
    void CloseChildDialogs() override {}
};

}  // namespace orvel
