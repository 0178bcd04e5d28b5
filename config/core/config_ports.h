// SPDX-License-Identifier: MIT
#pragma once
// What the configuration application's rules need from the world around them. The program
// fills these with the shared block, the agent's endpoint, the settings file, the macro
// library and its windows; tests fill them with fakes.

#include <cstdint>
#include <filesystem>
#include <string>

#include "config/core/macro_store.h"
#include "settings/macro_library.h"
#include "settings/settings_record.h"

namespace orvel {

// The agent's shared block, opened once at start-up.
class SharedBlockPort {
  public:
    // kOtherVersion: the running agent is of another version than this window (its files were
    // replaced under it); its block is left alone.
    enum class OpenResult { kNoAgent, kMapped, kViewFailed, kOtherVersion };

    virtual ~SharedBlockPort() = default;
    virtual OpenResult Open() = 0;
    // After kOtherVersion: the agent's version, empty when its block does not say.
    virtual std::string agentVersion() const { return {}; }
    // Copies the whole record under the block's lock; a failed lock skips the copy.
    virtual void Read(SettingsRecord& record) = 0;
    virtual void Write(const SettingsRecord& record) = 0;
    // Lets go of the block (its agent has gone); Open may take it, or a new one, again.
    virtual void Close() = 0;
};

// The agent, found by its window title at the moment of use.
class AgentPort {
  public:
    virtual ~AgentPort() = default;
    // Posts WM_APPLY_SETTINGS; false when no agent answers, so nothing was posted.
    virtual bool PostApplySettings(uint32_t argument) = 0;
    virtual bool IsRunning() const = 0;
    // Asks the agent to say whether the keyboard is there; false when nothing was posted.
    virtual bool PostKeyboardStateQuery() { return false; }
};

class SettingsFilePort {
  public:
    virtual ~SettingsFilePort() = default;
    virtual void Read(SettingsRecord& record) = 0;
    // False when the file could not be saved (the failure is reported to the user already)
    // and the file on disk is as it was.
    virtual bool Write(const SettingsRecord& record) = 0;
};

// The modal windows the application opens over itself.
class DialogPort {
  public:
    virtual ~DialogPort() = default;
    // OK/Cancel question with a warning icon; true for OK.
    virtual bool Confirm(int captionString, int textString) = 0;
    virtual void ShowMapViewError() = 0;
    // The running agent is of version `agentVersion`, not this window's: it must be restarted.
    virtual void ShowAgentOfAnotherVersion(const std::string& agentVersion) = 0;
    // Edits a private copy; true when the dialog ended with OK.
    virtual bool EditProgrammableKey(KeyEntry& entry, int key) = 0;
    virtual bool EditOrdinaryKey(uint8_t& code, int position) = 0;
    virtual bool RunMacroManager() = 0;
    // Asks the open macro manager and key assignment dialog, if any, to close.
    virtual void CloseChildDialogs() = 0;
};

// The top-level window as the rules see it.
class ConfigViewPort {
  public:
    virtual ~ConfigViewPort() = default;
    virtual void SetBusy(bool busy) = 0;
    virtual void ShowCurrentProfile(int checkedButton) = 0;
    virtual void RefreshMainPage() = 0;
    virtual void RefreshProgrammableKey(int key) = 0;
    virtual void RefreshOrdinaryKey(int position) = 0;
    virtual void Close() = 0;
    // Restore if minimised, come to the front, take the focus.
    virtual void Raise() = 0;
    // The profile buttons' captions, the current profile's name, its program, the keyboard.
    virtual void ShowProfileBar() {}
};

}  // namespace orvel
