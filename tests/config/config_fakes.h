// SPDX-License-Identifier: MIT
#pragma once
// Fakes of everything around the configuration application's rules.

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "config/core/config_session.h"
#include "settings/record_defaults.h"
#include "tests/settings/test_strings.h"

namespace orvel::testing {

inline std::unique_ptr<SettingsRecord> NewRecord() {
    auto r = std::make_unique<SettingsRecord>();
    std::memset(r.get(), 0, sizeof(SettingsRecord));
    return r;
}

inline std::filesystem::path MakeTempDir() {
    char tmpl[] = "/tmp/orvel-config-XXXXXX";
    return mkdtemp(tmpl);
}

// A key that plays the macro `name` (its copy of the events is empty).
inline void MakeMacroKey(KeyEntry& entry, const char16_t* name) {
    entry.functionKind = kKindMacro;
    entry.functionGroup = kGroupMacro;
    entry.keyCode1 = 0;
    entry.displayName.assign(name);
}

inline void AddMacro(MacroLibrary& library, const char16_t* name) {
    tagElement macro = EmptyMacro();
    macro.name.assign(name);
    library.Append(macro);
}

inline bool SameBytes(const void* a, const void* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}

struct FakeShared final : SharedBlockPort {
    OpenResult result = OpenResult::kMapped;
    std::unique_ptr<SettingsRecord> block = NewRecord();
    int reads = 0, writes = 0, closes = 0;
    std::string version;  // the agent's, after kOtherVersion
    OpenResult Open() override { return result; }
    std::string agentVersion() const override { return version; }
    void Read(SettingsRecord& r) override { ++reads, r = *block; }
    void Write(const SettingsRecord& r) override { ++writes, *block = r; }
    void Close() override { ++closes; }
};

struct FakeAgent final : AgentPort {
    bool running = true;
    std::vector<uint32_t> posted;
    bool PostApplySettings(uint32_t argument) override {
        if (running) posted.push_back(argument);
        return running;
    }
    bool IsRunning() const override { return running; }
    int stateQueries = 0;
    bool PostKeyboardStateQuery() override {
        if (running) ++stateQueries;
        return running;
    }
};

struct FakeFile final : SettingsFilePort {
    std::unique_ptr<SettingsRecord> content = NewRecord();
    int reads = 0, writes = 0;
    bool full = false;  // every write fails and leaves the content as it was
    void Read(SettingsRecord& r) override { ++reads, r = *content; }
    bool Write(const SettingsRecord& r) override {
        ++writes;
        if (full) return false;
        *content = r;
        return true;
    }
};

struct FakeDialogs final : DialogPort {
    bool confirmAnswer = true;
    std::vector<std::pair<int, int>> confirms;
    int mapViewErrors = 0, childCloses = 0;
    bool macroManagerResult = false;
    // The dialogs: edit the private copy, return the dialog's result.
    std::function<bool(KeyEntry&, int)> keyDialog = [](KeyEntry&, int) { return false; };
    std::function<bool(uint8_t&, int)> ordinaryDialog = [](uint8_t&, int) { return false; };

    bool Confirm(int caption, int text) override {
        confirms.emplace_back(caption, text);
        return confirmAnswer;
    }
    void ShowMapViewError() override { ++mapViewErrors; }
    std::vector<std::string> otherVersionNotices;
    void ShowAgentOfAnotherVersion(const std::string& agentVersion) override {
        otherVersionNotices.push_back(agentVersion);
    }
    bool EditProgrammableKey(KeyEntry& e, int k) override { return keyDialog(e, k); }
    bool EditOrdinaryKey(uint8_t& c, int i) override { return ordinaryDialog(c, i); }
    bool RunMacroManager() override { return macroManagerResult; }
    void CloseChildDialogs() override { ++childCloses; }
};

struct FakeView final : ConfigViewPort {
    std::vector<bool> busyChanges;
    int checked = -1, pageRefreshes = 0, closes = 0, raises = 0;
    std::vector<int> keyRefreshes, ordinaryRefreshes;
    void SetBusy(bool b) override { busyChanges.push_back(b); }
    void ShowCurrentProfile(int c) override { checked = c; }
    void RefreshMainPage() override { ++pageRefreshes; }
    void RefreshProgrammableKey(int k) override { keyRefreshes.push_back(k); }
    void RefreshOrdinaryKey(int i) override { ordinaryRefreshes.push_back(i); }
    void Close() override { ++closes; }
    void Raise() override { ++raises; }
    int barShows = 0;
    void ShowProfileBar() override { ++barShows; }
};

// A session over fakes, with the agent's block holding a factory record with named profiles.
struct SessionFixture {
    FakeShared shared;
    FakeAgent agent;
    FakeFile file;
    std::filesystem::path dir = MakeTempDir();
    MacroStore macros{dir / "sequence.dat"};
    FakeDialogs dialogs;
    FakeView view;
    NumberedStrings strings;
    ConfigSession session{ConfigPorts{shared, agent, file, macros, dialogs, view, strings}};

    ~SessionFixture() { std::filesystem::remove_all(dir); }
    SessionFixture() {
        MakeDefaultRecord(*shared.block, strings);
        const char16_t* names[] = {u"Work", u"Play", u"Race", u"Fly", u"Spare"};
        for (int p = 0; p < kProfileCount; ++p)
            shared.block->profiles[p].profileName.assign(names[p]);
        *file.content = *shared.block;
    }
};

}  // namespace orvel::testing
