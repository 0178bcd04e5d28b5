// SPDX-License-Identifier: MIT
#pragma once
// The configuration application's state and rules: the committed copy (what the agent or the
// file last gave, or what was last applied) and the edit copy (what the user sees and edits),
// applying through the agent with its busy state, the agent's notifications, the profile
// commands and the main page's click rules. Everything runs on the window's thread.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "config/core/config_ports.h"
#include "config/core/main_page_model.h"
#include "config/core/profile_bar.h"
#include "settings/language_strings.h"
#include "settings/settings_record.h"

namespace orvel {

struct ConfigPorts {
    SharedBlockPort& shared;
    AgentPort& agent;
    SettingsFilePort& file;
    MacroStore& macros;
    DialogPort& dialogs;
    ConfigViewPort& view;
    const LanguageStrings& strings;
};

// Longest profile name that reset writes back, in UTF-16 units.
inline constexpr std::size_t kKeptProfileNameUnits = 249;

class ConfigSession {
  public:
    explicit ConfigSession(const ConfigPorts& ports);

    // Shared block if the agent runs, else the file; then the macro library and the first
    // showing of the profile and the page.
    void Start();

    // False when the settings file could not be saved.
    bool ApplySettings(uint32_t argument);
    // Applies and closes the window; a failed save keeps it open, with the failure shown,
    // for another OK once the user has made room, or Cancel.
    void Ok();
    void Cancel();
    void SelectProfile(int index);
    void RestoreAllDefaults();
    void ResetCurrentProfile();
    void OpenMacroManager();

    // A profile's name, as typed (trimmed and cut to the edit field's length).
    void RenameProfile(int index, std::u16string_view typed);
    // The program the current profile follows; empty for none. The fifth profile follows none.
    void LinkCurrentProfile(std::u16string_view program);

    // A message from another program (the agent, or a second start of this one); false when
    // the number is not one of ours.
    bool OnMessage(uint32_t message, uint64_t wParam = 0);

    void OnSettingsChanged();
    void OnApplyDone();
    void OnDeviceValueStored() {}
    void OnCloseChildDialogs();
    void OnKeyboardState(bool present);
    // Called from time to time while the window is open: an agent that was killed says
    // nothing, and would never answer an apply.
    void CheckAgent();

    void ClickProgrammableKey(int key);
    void ClickOrdinaryKey(int position);

    // Puts a profile read and checked from a file (ReadProfileFile) over the current one and
    // merges its macros into the library.
    void ImportCheckedProfile(const tagPROFILE& profile);
    // The same straight from a file; false, changing nothing, when it is not a profile.
    bool ImportProfile(const std::filesystem::path& path);
    bool ExportProfile(const std::filesystem::path& path) const;

    const SettingsRecord& edit() const { return *edit_; }
    const SettingsRecord& committed() const { return *committed_; }
    SettingsRecord& editForTest() { return *edit_; }
    bool busy() const { return busy_; }
    // The profile the pages work on. A record may come from a file that holds any number
    // here; outside 0..4 the pages use the first profile rather than read past the record.
    int currentIndex() const;
    const tagPROFILE& currentProfile() const { return edit_->profiles[currentIndex()]; }
    const LanguageStrings& strings() const { return ports_.strings; }
    MainPageView mainPage() const { return MakeMainPageView(currentProfile()); }
    bool hasSharedView() const { return hasView_; }
    bool agentOfAnotherVersion() const { return agentOfAnotherVersion_; }
    KeyboardState keyboardState() const { return keyboard_; }
    ProfileBarView profileBar() const;
    // The installed games, once they are read: the bar names the game a profile follows.
    void SetInstalledGames(LinkedGameNames games);

  private:
    void ShowAll();
    bool FindAgentStartedLater();
    void EndBusy();
    void OnAgentGone();
    // Refreshes the macro keys' copies from the library and redraws every key of the page
    // whose entry that changed, besides `edited` (-1: none).
    void SyncMacroKeys(int edited);

    ConfigPorts ports_;
    std::unique_ptr<SettingsRecord> committed_;
    std::unique_ptr<SettingsRecord> edit_;
    bool hasView_ = false;
    // The running agent is of another version: it is told nothing until one of ours runs.
    bool agentOfAnotherVersion_ = false;
    bool busy_ = false;
    KeyboardState keyboard_ = KeyboardState::kUnknown;
    LinkedGameNames games_;
};

// Keeps at most `maxUnits` units of `name`, never splitting a surrogate pair.
std::u16string CutAtCharacterBoundary(std::u16string name, std::size_t maxUnits);

}  // namespace orvel
