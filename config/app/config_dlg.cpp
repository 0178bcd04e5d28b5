// SPDX-License-Identifier: MIT
#include "config/app/config_dlg.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>

#include "platform/qt/file_icon.h"
#include "config/app/about_dlg.h"
#include "config/app/installed_games.h"
#include "config/app/main_dlg.h"
#include "config/assign/popup_point.h"
#include "config/app/qt_text.h"
#include "config/app/save_failure_box.h"
#include "config/core/profile_file_name.h"
#include "platform/debug_output.h"
#include "platform/program_folder.h"
#include "platform/window_messages.h"
#include "settings/shared_channel.h"
#include "skin/qt/ex_menu.h"
#include "skin/qt/keyboard_press.h"
#include "skin/qt/menu_frame.h"
#include "skin/qt/theme.h"
#include "skin/text_format.h"
#include "settings/profile_file.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {

constexpr int kNoCaption = 0;
constexpr int kProfileCaptions[kProfileCount] = {str::kProfile1, str::kProfile2, str::kProfile3,
                                                 str::kProfile4, str::kProfile5};
// How often the agent's presence is checked: a killed agent neither answers nor says so.
constexpr int kAgentWatchMs = 1000;
constexpr int kMenuItemWidth = 100;


}  // namespace

CConfigDlg::CConfigDlg(const ConfigServices& services, const std::filesystem::path& skinFolder)
    : SkinnedWidget<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint), services_(services) {
    session_ = std::make_unique<ConfigSession>(ConfigPorts{services_.shared, services_.agent,
                                                           services_.file, services_.macros, *this,
                                                           *this, services_.strings});
    if (!services_.chooser) {
        ownChooser_ = std::make_unique<QtProfileFileChooser>(this, services_.strings);
        services_.chooser = ownChooser_.get();
    }
    saveFailure_ = std::make_unique<SaveFailureBox>(this, services_.strings);
    if (!services_.linkChooser) {
        // Read while the window comes up; the bar names a linked game once they are in.
        installedGames_ = new InstalledGames(this);
        connect(installedGames_, &InstalledGames::loaded, this,
                [this] { session_->SetInstalledGames(installedGames_->names()); });
        installedGames_->Start();
        ownLinkChooser_ =
            std::make_unique<QtLinkChooser>(services_.strings, this, installedGames_);
        services_.linkChooser = ownLinkChooser_.get();
    }
    setWindowTitle(QString::fromLatin1(kConfigWindowTitle));
    setWindowIcon(
        IconFromFile(ProgramFolder() / "icons" / "orvel.png"));
    BuildControls(skinFolder);
    // Esc and Enter never close this window: Enter presses the focused control, Esc does
    // nothing here (see eventFilter).
    qApp->installEventFilter(this);
    agentWatch_.setInterval(kAgentWatchMs);
    connect(&agentWatch_, &QTimer::timeout, this, [this] { session_->CheckAgent(); });
}

CConfigDlg::~CConfigDlg() {
    qApp->removeEventFilter(this);
}

void CConfigDlg::BuildControls(const std::filesystem::path& skinFolder) {
    SkinBuilder skin(this, skinFolder, kSkinConfig);
    auto add = [&](int key, int caption, std::function<void()> action) {
        CBitmapBtn* b =
            caption == kNoCaption
                ? skin.AddButton(key)
                : skin.AddButton(key, services_.strings.LoadString(caption), kConfigCaptionSize);
        // While busy the mouse is held by the window, so no click arrives; this guard keeps
        // it so for clicks that come some other way.
        connect(b, &QAbstractButton::clicked, this, [this, action] {
            if (session_->busy()) return;
            // A name being typed is kept before anything else happens: clicking elsewhere
            // leaves the field, whether or not the button takes the focus.
            EndNameEdit(true);
            action();
        });
        buttons_[key] = b;
    };
    add(kKeyMinimise, kNoCaption, [this] { showMinimized(); });
    add(kKeyClose, kNoCaption, [this] { session_->Cancel(); });
    add(kKeyMenu, kNoCaption, [this] { ShowMenu(); });
    add(kKeyOk, str::kOk, [this] { session_->Ok(); });
    add(kKeyCancel, str::kCancel, [this] { session_->Cancel(); });
    add(kKeyApply, str::kApply, [this] { session_->ApplySettings(0); });
    add(kKeyRestore, str::kRestoreDefaults, [this] { session_->RestoreAllDefaults(); });
    add(kKeyReset, str::kResetProfile, [this] { session_->ResetCurrentProfile(); });
    for (int p = 0; p < kProfileCount; ++p) {
        add(kKeyProfile1 + p, kProfileCaptions[p], [this, p] { session_->SelectProfile(p); });
        // One of five, the checked one being the profile edited.
        buttons_[kKeyProfile1 + p]->SetAccessibleRole(QAccessible::RadioButton);
    }
    add(kKeyMacroManager, str::kMacroManager, [this] { session_->OpenMacroManager(); });

    // The hidden edit field and the button that reveals it; its text is not used. Until the
    // button is pressed the field is neither seen nor reachable, so it is made only then: a
    // line edit is the dearest control to create, and start-up would wait for it.
    editRect_ = skin.Rect(kKeyEdit);
    add(kKeyShowEdit, kNoCaption, [this] { RevealEdit(); });
    buttons_[kKeyShowEdit]->setToolTip(
        ToQString(services_.strings.LoadString(str::kRenameProfile)));
    // The picture-only buttons, by the names a screen reader speaks.
    const LanguageStrings& s = services_.strings;
    buttons_[kKeyMinimise]->setAccessibleName(ToQString(s.LoadString(str::kNameMinimise)));
    buttons_[kKeyClose]->setAccessibleName(ToQString(s.LoadString(str::kNameClose)));
    buttons_[kKeyMenu]->setAccessibleName(ToQString(s.LoadString(str::kNameMenu)));
    static_ = skin.AddStatic(kKeyStatic, {});
    add(kKeyLink, str::kLinkButton, [this] { ChooseLink(); });
    linkText_ = skin.AddStatic(kKeyLinkText, {});
    stateText_ = skin.AddStatic(kKeyState, {}, 13.0, CBmpStatic::kRight);

    mainPage_ = new CMainDlg(*session_, skinFolder, this, services_.strings);
    skin.Place(mainPage_, kKeyMainPage);
    mainPage_->show();

    SetFace(WithoutMaskImage(skin.Finish()));
}

void CConfigDlg::RevealEdit() {
    if (!edit_) {
        edit_ = new CBmpEdit(this);
        edit_->setGeometry(editRect_);
        edit_->setObjectName(QString::number(kEditControlId));
        edit_->setMaxLength(kEditTextLimit);
        edit_->setAccessibleName(ToQString(services_.strings.LoadString(str::kNameProfileName)));
    }
    CBitmapBtn* b = buttons_[kKeyShowEdit];
    edit_->setText(ToQString(StoredProfileName(session_->currentProfile().profileName.str())));
    edit_->selectAll();
    editing_ = true;
    editedProfile_ = session_->currentIndex();
    edit_->setEnabled(true);
    edit_->show();
    b->hide();
    b->setEnabled(false);
    edit_->setFocus();
}

void CConfigDlg::EndNameEdit(bool keep) {
    if (!editing_) return;
    editing_ = false;  // hiding the field moves the focus, which must not end it twice
    // The profile the field was opened for: the agent may have switched profiles meanwhile.
    if (keep) session_->RenameProfile(editedProfile_, edit_->text().toStdU16String());
    // Ended from the keyboard, the focus goes back to the pencil, not to whatever control
    // follows the hidden field; ended by a click elsewhere, it stays where the click put it.
    const bool hadFocus = edit_->hasFocus();
    CBitmapBtn* b = buttons_[kKeyShowEdit];
    b->setEnabled(true);
    b->show();
    if (hadFocus) b->setFocus(Qt::OtherFocusReason);
    edit_->hide();
    edit_->setEnabled(false);
}

bool CConfigDlg::HandleNameEditEvent(QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        EndNameEdit(true);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        EndNameEdit(true);
        return true;
    }
    if (key == Qt::Key_Escape) {
        EndNameEdit(false);
        return true;
    }
    return false;
}

void CConfigDlg::ChooseLink() {
    if (!session_->profileBar().canLink) return;
    if (auto program = services_.linkChooser->Choose()) session_->LinkCurrentProfile(*program);
}

CBitmapBtn* CConfigDlg::button(int skinKey) const {
    return skinKey >= 0 && skinKey < int(buttons_.size()) ? buttons_[skinKey] : nullptr;
}

void CConfigDlg::Start() {
    session_->Start();
    agentWatch_.start();
    // The keyboard starts where the user most likely goes first: the profile being edited.
    buttons_[kKeyProfile1 + session_->currentIndex()]->setFocus(Qt::TabFocusReason);
}

void CConfigDlg::setConfirmer(std::function<bool(int, int)> confirmer) {
    confirmer_ = std::move(confirmer);
}

void CConfigDlg::OnMessage(quint32 message, quint64 wParam, qint64 lParam) {
    if (message == WM_SAVE_FAILED) {
        saveFailure_->OnAgentReport(wParam, lParam);
        return;
    }
    session_->OnMessage(message, wParam);
}

// --- what the session shows ---

void CConfigDlg::SetBusy(bool busy) {
    DebugOutput(busy ? "config: busy\n" : "config: idle\n");
    CBitmapBtn* ok = buttons_[kKeyOk];
    ok->setEnabled(!busy);
    ok->update();
    if (busy) {
        // Clicks now reach only this window, which moves it; the buttons do not react.
        grabMouse(Qt::WaitCursor);
    } else {
        releaseMouse();
    }
}

void CConfigDlg::ShowCurrentProfile(int checkedButton) {
    DebugPrintf("config: profile %d shown\n", checkedButton + 1);
    for (int p = 0; p < kProfileCount; ++p) {
        buttons_[kKeyProfile1 + p]->SetChecked(p == checkedButton);
    }
}

void CConfigDlg::ShowProfileBar() {
    ProfileBarView bar = session_->profileBar();
    QStringList captions;
    for (int p = 0; p < kProfileCount; ++p) {
        captions << ToQString(bar.captions[p]);
        buttons_[kKeyProfile1 + p]->SetCaption(captions.back());
    }
    static_->SetText(ToQString(bar.currentName));
    linkText_->SetText(ToQString(bar.linkText));
    stateText_->SetText(ToQString(bar.stateText));
    buttons_[kKeyLink]->setEnabled(bar.canLink);
    DebugPrintf("config: bar %s | %s | %s\n", captions.join(QLatin1Char('|')).toUtf8().constData(),
                linkText_->Text().toUtf8().constData(), stateText_->Text().toUtf8().constData());
}

void CConfigDlg::RefreshMainPage() {
    mainPage_->RefreshMainPage();
}
void CConfigDlg::RefreshProgrammableKey(int key) {
    mainPage_->RefreshProgrammableKey(key);
}
void CConfigDlg::RefreshOrdinaryKey(int position) {
    mainPage_->RefreshOrdinaryKey(position);
}

void CConfigDlg::Close() {
    // Posted, as the window's own WM_CLOSE would be: the current handler finishes first.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CConfigDlg::Raise() {
    DebugOutput("config: raised\n");
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

// --- dialogs ---

bool CConfigDlg::Confirm(int captionString, int textString) {
    if (confirmer_) return confirmer_(captionString, textString);
    QMessageBox box(QMessageBox::Warning, ToQString(services_.strings.LoadString(captionString)),
                    ToQString(services_.strings.LoadString(textString)),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    return box.exec() == QMessageBox::Ok;
}

void CConfigDlg::ShowMapViewError() {
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromUtf16(kMapViewFailedText),
                    QMessageBox::Ok, this);
    box.exec();
}

void CConfigDlg::ShowAgentOfAnotherVersion(const std::string& agentVersion) {
    QString text = QString::fromUtf16(kAgentOfAnotherVersionText)
                       .arg(agentVersion.empty() ? QStringLiteral("(not stated)")
                                                 : QString::fromStdString(agentVersion),
                            QString::fromLatin1(OrvelVersion()));
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok, this);
    box.exec();
}

bool CConfigDlg::EditProgrammableKey(KeyEntry& entry, int key) {
    return services_.children.EditProgrammableKey(this, entry, key);
}

bool CConfigDlg::EditOrdinaryKey(uint8_t& code, int position) {
    return services_.children.EditOrdinaryKey(this, code, position);
}

bool CConfigDlg::RunMacroManager() {
    return services_.children.RunMacroManager(this);
}
void CConfigDlg::CloseChildDialogs() {
    services_.children.CloseChildDialogs();
}

// --- the menu ---

void CConfigDlg::ShowMenu() {
    CBitmapBtn* anchor = buttons_[kKeyMenu];
    SetMenuFrameColors(ThemedMenuFrameColors());
    CExMenu menu(this);
    menu.SetItemWidth(kMenuItemWidth);
    menu.AddItem(ToQString(services_.strings.LoadString(str::kMenuImport)), kMenuImportCommand);
    menu.AddItem(ToQString(services_.strings.LoadString(str::kMenuExport)), kMenuExportCommand);
    menu.AddItem(ToQString(services_.strings.LoadString(str::kMenuAbout)), kMenuAboutCommand);
    int command = menu.Choose(PopupScreenPoint(anchor, QPoint(0, anchor->height())));
    anchor->ClearHover();
    RunMenuCommand(command);
}

void CConfigDlg::RunMenuCommand(int command) {
    switch (command) {
        case kMenuImportCommand:
            Import();
            break;
        case kMenuExportCommand:
            Export();
            break;
        case kMenuAboutCommand: {
            CAboutDlg about(services_.strings, this);
            about.exec();
            break;
        }
        default:
            break;  // the menu's other commands do nothing
    }
}

std::u16string ImportRefusalText(const ProfileFileCheck& check, const LanguageStrings& s) {
    const std::u16string key = ProgrammableKeyName(check.key, s);
    switch (check.fault) {
        case ProfileFileFault::kNone:
            return {};
        case ProfileFileFault::kUnreadable:
            return s.LoadString(str::kImportUnreadable);
        case ProfileFileFault::kWrongSize:
            return FormatText(s.LoadString(str::kImportWrongSize), DecimalText(long(check.size)));
        case ProfileFileFault::kUnterminatedText: {
            std::u16string field =
                check.text == ProfileText::kProfileName     ? s.LoadString(str::kFieldProfileName)
                : check.text == ProfileText::kLinkedProgram ? s.LoadString(str::kFieldLinkedProgram)
                                                            : FormatText(s.LoadString(str::kFieldKeyName), key);
            return FormatText(s.LoadString(str::kImportUnterminated), field);
        }
        case ProfileFileFault::kUnknownFunction:
            return FormatText(s.LoadString(str::kImportBadGroup), key);
        case ProfileFileFault::kTooManyEvents:
            return FormatText(s.LoadString(str::kImportBadCount), key);
    }
    return {};
}

void CConfigDlg::Import() {
    auto path = services_.chooser->Choose(ProfileFileMode::kImport, InitialProfileFileName());
    if (!path) return;
    // The file is read and checked whole before anything changes; the user hears why a file
    // is refused, and sees which profile a good one brings before it replaces this one.
    const ProfileFileCheck check = ReadProfileFile(*path);
    const LanguageStrings& s = services_.strings;
    if (check.fault != ProfileFileFault::kNone) {
        DebugPrintf("config: import %s refused\n", path->c_str());
        Tell(ToQString(ImportRefusalText(check, s)), false);
        return;
    }
    std::u16string name = check.profile.profileName.str();
    if (name.empty()) name = s.LoadString(str::kImportNoName);
    const std::u16string question = FormatText(s.LoadString(str::kImportConfirm),
                                               DecimalText(session_->currentIndex() + 1), name);
    if (!Tell(ToQString(question), true)) return;
    session_->ImportCheckedProfile(check.profile);
    DebugPrintf("config: import %s done\n", path->c_str());
}

bool CConfigDlg::Tell(const QString& text, bool question) {
    if (teller_) return teller_(text, question);
    QMessageBox box(question ? QMessageBox::Question : QMessageBox::Warning,
                    ToQString(services_.strings.LoadString(str::kImportCaption)), text,
                    question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, this);
    return box.exec() == QMessageBox::Ok && question;
}

void CConfigDlg::setTeller(std::function<bool(const QString& text, bool question)> teller) {
    teller_ = std::move(teller);
}

void CConfigDlg::Export() {
    // The profile's own name, or "Profile N": never a bare extension, which would be hidden.
    const std::filesystem::path proposed = ProfileFileInUserFolder(ProposedProfileFileName(
        session_->currentProfile(), session_->currentIndex(), services_.strings));
    if (auto path = services_.chooser->Choose(ProfileFileMode::kExport, proposed)) {
        bool done = session_->ExportProfile(*path);  // a failed export is not reported
        DebugPrintf("config: export %s %s\n", path->c_str(), done ? "done" : "failed");
    }
}

// --- painting and input ---

void CConfigDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The surface (and, while busy, the whole window) moves the window like a title bar.
    drag_.Press(*this, *event);
}

void CConfigDlg::mouseMoveEvent(QMouseEvent* event) {
    drag_.Move(*this, *event);
}

void CConfigDlg::mouseReleaseEvent(QMouseEvent*) {
    drag_.Release();
}

bool CConfigDlg::eventFilter(QObject* watched, QEvent* event) {
    // The name field takes Space like any letter; Enter and Esc end the editing.
    if (edit_ && watched == edit_ && editing_) {
        return HandleNameEditEvent(event) || QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (w && w->window() == this && (IsEnterKey(*key) || key->key() == Qt::Key_Escape)) {
            // Space is the buttons' own; Enter presses as Space does. A held Enter presses
            // once: its repeats would press the first button of the dialog it opened.
            if (event->type() == QEvent::KeyPress && IsEnterKey(*key) && !key->isAutoRepeat() &&
                !session_->busy())
                PressFocusedButton(this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orvel
