// SPDX-License-Identifier: MIT
#pragma once
// Fakes around the macro windows' rules: the view, the capture, the strings and a library in
// a temporary file.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "config/macros_ui/core/macro_editor.h"
#include "platform/keyboard/mapped_layout.h"
#include "skin/string_ids.h"

namespace orvel::testing {

// "M" for the new-macro base, "S<id>" for everything else.
class MacroStrings final : public LanguageStrings {
  public:
    std::u16string LoadString(int id) const override {
        if (id == str::kNewMacroBase) return u"M";
        std::string s = "S" + std::to_string(id);
        return std::u16string(s.begin(), s.end());
    }
};

struct FakeManagerView final : MacroManagerView {
    std::vector<MacroEvent> shown;
    int focusRow = -2;
    std::u16string name;
    bool nameEditorOpen = false;
    int repeatShown = -1;
    int repeatShows = 0;
    bool eventButtons = true;
    bool recordingShown = false;
    std::vector<std::pair<int, int>> confirms;
    bool confirmAnswer = true;
    std::u16string confirmedName;

    void ShowEvents(const MacroEvent* events, int count) override {
        shown.assign(events, events + count);
    }
    void FocusRow(int row) override { focusRow = row; }
    void ShowName(const std::u16string& n) override { name = n; }
    void ShowNameEditor(bool editing) override { nameEditorOpen = editing; }
    void ShowRepeat(int repeat) override {
        repeatShown = repeat;
        ++repeatShows;
    }
    void EnableEventButtons(bool enabled) override { eventButtons = enabled; }
    void ShowRecording(bool recording) override { recordingShown = recording; }
    bool Confirm(int caption, int text) override {
        confirms.emplace_back(caption, text);
        return confirmAnswer;
    }
    bool ConfirmNamed(int caption, int text, const std::u16string& macroName) override {
        confirmedName = macroName;
        return Confirm(caption, text);
    }
};

struct FakeCapture final : MacroCapturePort {
    int installs = 0;
    int removes = 0;
    void Install() override { ++installs; }
    void Remove() override { ++removes; }
};

inline std::filesystem::path MakeMacroTempDir() {
    char tmpl[] = "/tmp/orvel-macroui-XXXXXX";
    return mkdtemp(tmpl);
}

inline tagElement MacroNamed(const std::u16string& name) {
    tagElement m = EmptyMacro();
    m.name.assign(name);
    return m;
}

}  // namespace orvel::testing
