// SPDX-License-Identifier: MIT
#include "config/core/config_session.h"

#include <cstring>

#include "platform/debug_output.h"
#include "platform/window_messages.h"
#include "settings/change_flags.h"
#include "settings/profile_file.h"
#include "settings/record_defaults.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {

constexpr int kLastProfile = kProfileCount - 1;
constexpr int kPresetProfiles = 4;  // presetIndex has entries for the first four profiles

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Factory contents for one profile, keeping the user's name for it.
void ResetKeepingName(tagPROFILE& profile, const LanguageStrings& strings) {
    std::u16string name = CutAtCharacterBoundary(profile.profileName.str(), kKeptProfileNameUnits);
    LoadProfileDefaults(profile, strings);
    profile.profileName.assign(name);
}

}  // namespace

std::u16string CutAtCharacterBoundary(std::u16string name, std::size_t maxUnits) {
    if (name.size() <= maxUnits) return name;
    std::size_t n = maxUnits;
    if (n > 0 && IsHighSurrogate(name[n - 1])) --n;
    name.resize(n);
    return name;
}

ConfigSession::ConfigSession(const ConfigPorts& ports)
    : ports_(ports),
      committed_(std::make_unique<SettingsRecord>()),
      edit_(std::make_unique<SettingsRecord>()) {
    std::memset(committed_.get(), 0, sizeof(SettingsRecord));
    std::memset(edit_.get(), 0, sizeof(SettingsRecord));
}

int ConfigSession::currentIndex() const {
    int p = edit_->currentProfile;
    return p >= 0 && p < kProfileCount ? p : 0;
}

void ConfigSession::Start() {
    // Whether the channel is used is decided here; an agent that starts later is found at the
    // next apply (FindAgentStartedLater).
    switch (ports_.shared.Open()) {
        case SharedBlockPort::OpenResult::kMapped:
            hasView_ = true;
            break;
        case SharedBlockPort::OpenResult::kViewFailed:
            ports_.dialogs.ShowMapViewError();
            break;
        case SharedBlockPort::OpenResult::kOtherVersion:
            agentOfAnotherVersion_ = true;
            ports_.dialogs.ShowAgentOfAnotherVersion(ports_.shared.agentVersion());
            break;
        case SharedBlockPort::OpenResult::kNoAgent:
            break;
    }
    DebugOutput(hasView_ ? "config: settings from the agent's shared block\n"
                         : "config: settings from the file\n");
    if (hasView_) {
        ports_.shared.Read(*committed_);
    } else {
        ports_.file.Read(*committed_);
    }
    *edit_ = *committed_;
    ports_.macros.Load();
    // The agent answers with WM_KEYBOARD_STATE; until then the bar says nothing about it. One
    // of another version is not asked: what it holds is not what this window applies.
    if (!agentOfAnotherVersion_ && !ports_.agent.PostKeyboardStateQuery())
        keyboard_ = KeyboardState::kNoAgent;
    ShowAll();
}

void ConfigSession::ShowAll() {
    ports_.view.ShowCurrentProfile(currentIndex());
    ports_.view.ShowProfileBar();
    ports_.view.RefreshMainPage();
}

ProfileBarView ConfigSession::profileBar() const {
    return MakeProfileBar(*edit_, currentIndex(), keyboard_, ports_.strings, &games_);
}

void ConfigSession::SetInstalledGames(LinkedGameNames games) {
    games_ = std::move(games);
    ports_.view.ShowProfileBar();
}

void ConfigSession::RenameProfile(int index, std::u16string_view typed) {
    if (index < 0 || index >= kProfileCount) return;
    // Names are not compared by the change flags: the name travels with the next apply and
    // sends nothing to the keyboard.
    edit_->profiles[index].profileName.assign(StoredProfileName(typed));
    ports_.view.ShowProfileBar();
}

void ConfigSession::LinkCurrentProfile(std::u16string_view program) {
    int p = currentIndex();
    if (p >= kLinkableProfiles) return;
    auto& link = edit_->profiles[p].linkedProgram;
    link.assign(CutAtCharacterBoundary(TrimBlanks(program), link.capacity() - 1));
    ports_.view.ShowProfileBar();
}

void ConfigSession::OnKeyboardState(bool present) {
    // Unapplied edits stay either way: a pulled cable is no reason to lose them.
    keyboard_ = present ? KeyboardState::kConnected : KeyboardState::kDisconnected;
    ports_.view.ShowProfileBar();
}

bool ConfigSession::ApplySettings(uint32_t argument) {
    busy_ = true;
    ports_.view.SetBusy(true);
    if (FindAgentStartedLater()) argument = 1;
    // With 1 everything was marked changed on purpose; recomputing would undo that.
    if (argument != 1) ComputeChangeFlags(*committed_, *edit_);
    if (hasView_) ports_.shared.Write(*edit_);
    // An agent of another version would send its own record and save it over the file.
    bool posted = !agentOfAnotherVersion_ && ports_.agent.PostApplySettings(argument);
    ClearChangeFlags(*edit_);
    *committed_ = *edit_;
    const bool saved = ports_.file.Write(*edit_);
    if (!posted) EndBusy();
    return saved;
}

bool ConfigSession::FindAgentStartedLater() {
    // Without this, an agent started after the window would be told to apply a block this
    // window never wrote, and would save its own record over what the user applied here.
    if (hasView_ || ports_.shared.Open() != SharedBlockPort::OpenResult::kMapped) return false;
    hasView_ = true;
    agentOfAnotherVersion_ = false;  // restarted: the block is one of ours now
    // The keyboard holds what the agent had, not what this window started from: all of it
    // is sent, so that the keyboard ends up with what the window shows.
    MarkAllChanged(*edit_);
    if (ports_.agent.PostKeyboardStateQuery()) keyboard_ = KeyboardState::kUnknown;
    ports_.view.ShowProfileBar();
    return true;
}

void ConfigSession::EndBusy() {
    if (!busy_) return;
    busy_ = false;
    ports_.view.SetBusy(false);
}

void ConfigSession::Ok() {
    // Closing now would leave the agent holding what the file does not, and take the
    // failure box with it unseen.
    if (!ApplySettings(0)) {
        DebugOutput("config: OK kept the window open: the settings were not saved\n");
        return;
    }
    ports_.view.Close();
}

void ConfigSession::Cancel() {
    ports_.view.Close();
}

void ConfigSession::SelectProfile(int index) {
    if (index < 0 || index >= kProfileCount) return;
    // Reaches the keyboard with the next apply, as profileSwitched.
    edit_->currentProfile = index;
    ShowAll();
}

void ConfigSession::RestoreAllDefaults() {
    if (!ports_.dialogs.Confirm(str::kWarningCaption, str::kConfirmRestore)) return;
    edit_->currentProfile = 0;
    for (tagPROFILE& profile : edit_->profiles) LoadProfileDefaults(profile, ports_.strings);
    MarkAllChanged(*edit_);
    ShowAll();
    ApplySettings(1);
}

void ConfigSession::ResetCurrentProfile() {
    if (!ports_.dialogs.Confirm(str::kWarningCaption, str::kConfirmReset)) return;
    int current = currentIndex();
    if (current == kLastProfile) {
        // The last profile has no presetIndex entry to compare with: it is reset alone.
        ResetKeepingName(edit_->profiles[current], ports_.strings);
    } else {
        // Profiles that share the current one's preset are reset together.
        int preset = edit_->presetIndex[current];
        for (int i = 0; i < kPresetProfiles; ++i) {
            if (edit_->presetIndex[i] == preset)
                ResetKeepingName(edit_->profiles[i], ports_.strings);
        }
    }
    ComputeChangeFlags(*committed_, *edit_);
    MarkProfileChanged(*edit_, current);
    ShowAll();
}

void ConfigSession::OpenMacroManager() {
    // However the manager ends, the library file already holds every change it made; the keys
    // follow it now, or their captions and the keyboard would disagree with the file.
    ports_.dialogs.RunMacroManager();
    SyncMacroKeys(-1);
}

void ConfigSession::SyncMacroKeys(int edited) {
    const int p = currentIndex();
    const tagPROFILE before = edit_->profiles[p];
    SyncKeyMacros(*edit_, ports_.macros.library());
    ComputeChangeFlags(*committed_, *edit_);
    for (int key = 0; key < kProgrammableKeyCount; ++key) {
        const KeyEntry& now = edit_->profiles[p].keys[key];
        if (key == edited || std::memcmp(&now, &before.keys[key], sizeof now) != 0)
            ports_.view.RefreshProgrammableKey(key);
    }
}

bool ConfigSession::OnMessage(uint32_t message, uint64_t wParam) {
    switch (message) {
        case WM_KEYBOARD_STATE:
            OnKeyboardState(wParam == kKeyboardPresent);
            return true;
        case WM_SETTINGS_CHANGED:
            OnSettingsChanged();
            return true;
        case WM_APPLY_DONE:
            OnApplyDone();
            return true;
        case WM_DEVICE_VALUE_STORED:
            OnDeviceValueStored();
            return true;
        case WM_CLOSE_CHILD_DIALOGS:
            OnCloseChildDialogs();
            return true;
        case WM_CLOSE:
            ports_.view.Close();
            return true;
        case WM_RAISE_WINDOW:
            ports_.view.Raise();
            return true;
        default:
            return false;
    }
}

void ConfigSession::OnSettingsChanged() {
    // An agent of another version speaks of its own record, which this window does not read.
    if (agentOfAnotherVersion_) return;
    // The agent's record wins: edits not yet applied are dropped.
    if (hasView_) ports_.shared.Read(*committed_);
    *edit_ = *committed_;
    ShowAll();
}

void ConfigSession::OnApplyDone() {
    EndBusy();
}

void ConfigSession::OnCloseChildDialogs() {
    ports_.dialogs.CloseChildDialogs();
}

void ConfigSession::CheckAgent() {
    const bool agentExpected = hasView_ || keyboard_ != KeyboardState::kNoAgent;
    if (!agentExpected && !busy_) return;
    if (ports_.agent.IsRunning()) return;
    if (agentExpected) OnAgentGone();
    EndBusy();
}

void ConfigSession::OnAgentGone() {
    DebugOutput("config: the agent has gone\n");
    // From now on as at a start without the agent: applying saves the file only, and an agent
    // started later is found at the next apply and given the whole record.
    if (hasView_) ports_.shared.Close();
    hasView_ = false;
    keyboard_ = KeyboardState::kNoAgent;
    ports_.view.ShowProfileBar();
}

void ConfigSession::ClickProgrammableKey(int key) {
    if (key < 0 || key >= kProgrammableKeyCount) return;
    // The profile is fixed when the dialog opens: the agent may switch profiles meanwhile.
    int p = currentIndex();
    KeyEntry copy = edit_->profiles[p].keys[key];
    if (!ports_.dialogs.EditProgrammableKey(copy, key)) return;
    if (!AcceptsKeyAssignment(copy, key)) return;
    edit_->profiles[p].keys[key] = copy;
    SyncMacroKeys(key);
}

void ConfigSession::ClickOrdinaryKey(int position) {
    // A key outside the keyboard's matrix opens nothing: its byte stays as the record has it.
    if (!IsRemappableKey(position)) return;
    int p = currentIndex();
    uint8_t code = edit_->profiles[p].keyMap[position];
    if (!ports_.dialogs.EditOrdinaryKey(code, position)) return;
    edit_->profiles[p].keyMap[position] = code;
    ComputeChangeFlags(*committed_, *edit_);
    ports_.view.RefreshOrdinaryKey(position);
}

bool ConfigSession::ImportProfile(const std::filesystem::path& path) {
    // Read and checked whole before anything is touched: a file that is not a profile
    // changes nothing.
    ProfileFileCheck check = ReadProfileFile(path);
    if (check.fault != ProfileFileFault::kNone) return false;
    ImportCheckedProfile(check.profile);
    return true;
}

void ConfigSession::ImportCheckedProfile(const tagPROFILE& profile) {
    // A damaged record may name no profile; the window shows the first then, and the import
    // goes where the user sees it instead of nowhere.
    edit_->currentProfile = currentIndex();
    orvel::ImportCheckedProfile(*edit_, ports_.macros.library(), profile, ports_.macros.path);
    ShowAll();
}

bool ConfigSession::ExportProfile(const std::filesystem::path& path) const {
    return orvel::ExportProfile(*edit_, path);
}

}  // namespace orvel
