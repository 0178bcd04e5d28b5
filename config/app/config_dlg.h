// SPDX-License-Identifier: MIT
#pragma once
// The configuration application's top-level window: built from its skin, it carries the
// profile buttons, OK/Cancel/Apply, restore and reset, the menu and the main page, and shows
// the session's state. The rules live in ConfigSession; this class draws and forwards.

#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "config/app/child_windows.h"
#include "config/app/profile_file_dialog.h"
#include "config/app/program_chooser.h"
#include "config/core/config_session.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/bmp_static.h"
#include "skin/qt/skin_builder.h"
#include "skin/qt/surface_drag.h"

namespace orvel {

class CMainDlg;
class InstalledGames;
class SaveFailureBox;
struct ProfileFileCheck;

// Why an import refuses a file, in the user's language.
std::u16string ImportRefusalText(const ProfileFileCheck& check, const LanguageStrings& strings);

// Menu commands of button "3".
inline constexpr int kMenuImportCommand = 1101;
inline constexpr int kMenuExportCommand = 1102;
inline constexpr int kMenuAboutCommand = 1103;

// Skin keys of the top-level window.
enum ConfigSkinKey {
    kKeyMinimise = 1,
    kKeyClose = 2,
    kKeyMenu = 3,
    kKeyOk = 4,
    kKeyCancel = 5,
    kKeyApply = 6,
    kKeyRestore = 7,
    kKeyReset = 8,
    kKeyProfile1 = 9,  // .. 13 for profile 5
    kKeyMacroManager = 14,
    kKeyEdit = 17,
    kKeyShowEdit = 18,
    kKeyStatic = 19,
    kKeyMainPage = 20,
    kKeyLink = 21,      // opens the chooser of the program the profile follows
    kKeyLinkText = 22,  // the linked program, or that there is none
    kKeyState = 23,     // whether the keyboard is there
};

inline constexpr int kEditControlId = 4011;
inline constexpr int kEditTextLimit = 50;
inline constexpr double kConfigCaptionSize = 15.0;

struct ConfigServices {
    SharedBlockPort& shared;
    AgentPort& agent;
    SettingsFilePort& file;
    MacroStore& macros;
    const LanguageStrings& strings;
    ChildWindows& children;
    ProfileFileChooser* chooser = nullptr;  // null: Qt's file dialogs over this window
    LinkChooser* linkChooser = nullptr;     // null: the desktop's programs over this window
};

class CConfigDlg final : public SkinnedWidget<QWidget>, private ConfigViewPort, private DialogPort {
    Q_OBJECT
  public:
    CConfigDlg(const ConfigServices& services, const std::filesystem::path& skinFolder);
    ~CConfigDlg() override;

    // Fills the copies (the agent's block or the file) and shows them.
    void Start();

    ConfigSession& session() { return *session_; }
    CMainDlg* mainPage() const { return mainPage_; }
    CBitmapBtn* button(int skinKey) const;
    // The edit field "17": null until button "18" has revealed it.
    CBmpEdit* edit() const { return edit_; }
    CBmpStatic* staticText() const { return static_; }
    CBmpStatic* linkText() const { return linkText_; }
    CBmpStatic* stateText() const { return stateText_; }

    // Answers the warning boxes in place of the user (tests); by default a message box asks.
    void setConfirmer(std::function<bool(int caption, int text)> confirmer);
    // Answers the import's messages in place of the user (tests): the text shown, and whether
    // it asks (OK/Cancel) or only tells; the answer is the OK of a question.
    void setTeller(std::function<bool(const QString& text, bool question)> teller);
    // Runs a menu command as if chosen from the menu.
    void RunMenuCommand(int command);

  public slots:
    void OnMessage(quint32 message, quint64 wParam, qint64 lParam);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // ConfigViewPort
    void SetBusy(bool busy) override;
    void ShowCurrentProfile(int checkedButton) override;
    void RefreshMainPage() override;
    void RefreshProgrammableKey(int key) override;
    void RefreshOrdinaryKey(int position) override;
    void Close() override;
    void Raise() override;
    void ShowProfileBar() override;
    // DialogPort
    bool Confirm(int captionString, int textString) override;
    void ShowMapViewError() override;
    void ShowAgentOfAnotherVersion(const std::string& agentVersion) override;
    bool EditProgrammableKey(KeyEntry& entry, int key) override;
    bool EditOrdinaryKey(uint8_t& code, int position) override;
    bool RunMacroManager() override;
    void CloseChildDialogs() override;

    void BuildControls(const std::filesystem::path& skinFolder);
    void RevealEdit();
    // Enter or leaving the field keeps the name, Escape the stored one; both end editing.
    void EndNameEdit(bool keep);
    bool HandleNameEditEvent(QEvent* event);
    void ChooseLink();
    void ShowMenu();
    void Import();
    void Export();
    bool Tell(const QString& text, bool question);

    ConfigServices services_;
    std::unique_ptr<ConfigSession> session_;
    std::unique_ptr<QtProfileFileChooser> ownChooser_;
    std::unique_ptr<SaveFailureBox> saveFailure_;
    std::unique_ptr<QtLinkChooser> ownLinkChooser_;
    InstalledGames* installedGames_ = nullptr;  // a child of the window
    std::function<bool(int, int)> confirmer_;
    std::function<bool(const QString&, bool)> teller_;
    std::array<CBitmapBtn*, kKeyLink + 1> buttons_{};
    CBmpEdit* edit_ = nullptr;
    bool editing_ = false;
    int editedProfile_ = 0;
    QRect editRect_;
    CBmpStatic* static_ = nullptr;
    CBmpStatic* linkText_ = nullptr;
    CBmpStatic* stateText_ = nullptr;
    CMainDlg* mainPage_ = nullptr;
    QTimer agentWatch_;
    SurfaceDrag drag_;
};

}  // namespace orvel
