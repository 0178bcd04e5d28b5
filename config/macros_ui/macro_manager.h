// SPDX-License-Identifier: MIT
#pragma once
// CMacroManager: the modal window in which the user makes, names, records, edits and deletes
// the macros of the library. The rules are MacroEditor's; this window builds the controls from
// its skin, shows what the editor says and hands it the user's actions and the posted messages
// (captured keys, drop-down choices, edited delays, edit changes, WM_CLOSE).

#include <QDialog>
#include <QPointer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "config/core/config_ports.h"
#include "config/macros_ui/core/macro_editor.h"
#include "config/macros_ui/drop_down_list.h"
#include "platform/keyboard/qt/in_app_capture.h"
#include "platform/keyboard/qt/shortcuts_inhibit.h"
#include "skin/qt/skin_builder.h"
#include "skin/qt/surface_drag.h"

namespace orvel {

class CBitmapBtn;
class CBmpEdit;
class CBmpStatic;
class CGridCtrl;

// Skin keys of the macro manager.
enum MacroManagerKey {
    kMacroKeyGrid = 1,
    kMacroKeyNew = 2,
    kMacroKeyDelete = 3,
    kMacroKeyRecord = 4,
    kMacroKeyDeleteEvent = 5,
    kMacroKeyClearEvents = 6,
    kMacroKeyToTop = 7,
    kMacroKeyUp = 8,
    kMacroKeyDown = 9,
    kMacroKeyToBottom = 10,
    kMacroKeyDropDown = 11,
    kMacroKeyRecordDelays = 12,
    kMacroKeyRepeat = 13,
    kMacroKeyOk = 14,
    kMacroKeyCancel = 15,
    kMacroKeyNameEdit = 16,
    kMacroKeyKeyboard = 17,
    kMacroKeyTitle = 18,
    kMacroKeyEventsLabel = 19,
    kMacroKeyRepeatLabel = 20,
    kMacroKeyDelaysLabel = 21,
    kMacroKeyNameLabelCaption = 22,
    kMacroKeyNameLabel = 23,
};

inline constexpr int kRepeatEditControlId = 4011;
inline constexpr int kNameEditControlId = 4012;
inline constexpr int kRepeatEditLimit = 3;
inline constexpr int kNameEditLimit = 50;

struct MacroManagerServices {
    MacroStore& store;
    const LanguageStrings& strings;
    const KeyboardLayout& layout;
    std::filesystem::path skinFolder;
    // Answers the warning boxes (tests); null: a message box asks.
    std::function<bool(int caption, int text)> confirmer;
    // null: the desktop's on-screen keyboard.
    std::function<void()> startOnScreenKeyboard;
    // null: the program's recorder state, the steady clock and the desktop's key capture.
    RecorderState* recorder = nullptr;
    std::function<uint32_t()> tickCount;
    MacroCapturePort* capture = nullptr;
};

class CMacroManager final : public SkinnedWidget<QDialog>,
                            private MacroManagerView,
                            private MacroCapturePort {
    Q_OBJECT
  public:
    CMacroManager(const MacroManagerServices& services, QWidget* owner);
    ~CMacroManager() override;

    // Runs `key`'s command as a click on it does.
    void Command(int key);

    MacroEditor& editor() { return *editor_; }
    CBitmapBtn* button(int key) const;
    CBmpEdit* repeatEdit() const { return repeatEdit_; }
    CBmpEdit* nameEdit() const { return nameEdit_; }
    CGridCtrl* grid() const { return grid_; }
    DropDownList* dropDown() const { return dropDown_; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // MacroManagerView
    void ShowEvents(const MacroEvent* events, int count) override;
    void FocusRow(int row) override;
    void ShowName(const std::u16string& name) override;
    void ShowNameEditor(bool editing) override;
    void ShowRepeat(int repeat) override;
    void EnableEventButtons(bool enabled) override;
    void ShowRecording(bool recording) override;
    bool Confirm(int captionString, int textString) override;
    bool ConfirmNamed(int captionString, int textString, const std::u16string& name) override;
    bool RunWarningBox(const QString& caption, const QString& text);
    // MacroCapturePort
    void Install() override;
    void Remove() override;

    void BuildControls();
    QString Text(int id) const;
    // False when the name typed was taken: the command that committed it is not carried out.
    bool CommitName();
    // Destroys an open drop-down list; true when one was open.
    bool CloseDropDown();
    void ToggleDropDown(bool wasOpen);

    MacroManagerServices services_;
    bool usesDesktopKeyboard_ = false;  // no starter was given: the desktop's own
    RecorderState& recorder_;
    std::unique_ptr<MacroEditor> editor_;
    std::array<CBitmapBtn*, kMacroKeyNameLabel + 1> buttons_{};
    std::array<CBmpStatic*, kMacroKeyNameLabel + 1> statics_{};
    CBmpEdit* repeatEdit_ = nullptr;
    CBmpEdit* nameEdit_ = nullptr;
    CGridCtrl* grid_ = nullptr;
    QRect nameRect_;
    QPointer<DropDownList> dropDown_;
    QueuedCaptureTarget captureTarget_;
    std::unique_ptr<ShortcutsInhibitor> shortcutsInhibitor_;  // while recording
    SurfaceDrag drag_;
};

// Opens the manager over `owner` and runs it; true when it ended with OK.
bool RunMacroManagerDialog(QWidget* owner, MacroStore& store, const LanguageStrings& strings,
                           const std::filesystem::path& skinFolder);
// Asks the open macro manager, if any, to close (WM_CLOSE, which ends it like Cancel).
void CloseOpenMacroManager();

}  // namespace orvel
