// SPDX-License-Identifier: MIT
#include "config/macros_ui/macro_manager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <chrono>

#include "config/assign/popup_point.h"
#include "config/macros_ui/core/drop_down_geometry.h"
#include "config/macros_ui/event_grid.h"
#include "config/macros_ui/open_macro_manager.h"
#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/xkb_layout.h"
#include "platform/on_screen_keyboard.h"
#include "platform/window_messages.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/keyboard_press.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/bmp_static.h"
#include "skin/qt/posted_message.h"
#include "skin/string_ids.h"
#include "skin/text_format.h"

namespace orvel {
namespace {

constexpr int kCaptionLeftAligned10 = 1;
constexpr int kEditFontTenths = 100;  // 10 pt
// The field labels (repeat, delays, name) share one size.
constexpr double kLabelSize = 13;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t SteadyTickCount() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QString ToQ(const std::u16string& text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

std::u16string ToU16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

// Controls that stay usable while a recording runs.
bool StaysEnabledWhileRecording(int key) {
    return key == kMacroKeyRecord || key == kMacroKeyRecordDelays || key == kMacroKeyDropDown ||
           key == kMacroKeyKeyboard || key == kMacroKeyNameLabel;
}

}  // namespace

CMacroManager::CMacroManager(const MacroManagerServices& services, QWidget* owner)
    : SkinnedWidget<QDialog>(owner, Qt::Dialog | Qt::FramelessWindowHint),
      services_(services),
      recorder_(services.recorder ? *services.recorder : ProgramRecorderState()),
      captureTarget_(this, [this](uint32_t message, uint64_t wParam, int64_t lParam) {
          if (message == WM_KEY_CAPTURED)
              editor_->OnKeyCaptured(uint32_t(wParam), uint32_t(lParam));
      }) {
    if (!services_.tickCount) services_.tickCount = SteadyTickCount;
    usesDesktopKeyboard_ = !services_.startOnScreenKeyboard;
    if (!services_.startOnScreenKeyboard) {
        // A failed start is not reported.
        services_.startOnScreenKeyboard = [] { StartOnScreenKeyboard(); };
    }
    MacroCapturePort& capture = services_.capture ? *services_.capture : *this;
    editor_ = std::make_unique<MacroEditor>(MacroEditorPorts{services_.store, *this, capture,
                                                             services_.layout, services_.strings,
                                                             recorder_, services_.tickCount});
    setWindowTitle(Text(str::kMacroTitle));
    BuildControls();
    SetOpenMacroManagerWindow(this);
    editor_->Initialise();
}

CMacroManager::~CMacroManager() {
    CloseDropDown();
    // Closed from outside while recording: the keyboard must not stay captured.
    if (editor_->recording() && !services_.capture) RemoveKeyCapture();
    if (OpenMacroManagerWindow() == this) SetOpenMacroManagerWindow(nullptr);
}

QString CMacroManager::Text(int id) const {
    return ToQ(services_.strings.LoadString(id));
}

void CMacroManager::BuildControls() {
    SkinBuilder skin(this, services_.skinFolder, kSkinMacro2);
    const LanguageStrings& s = services_.strings;
    auto add = [&](int key, int caption, double size, int mode = 0) {
        CBitmapBtn* b =
            skin.AddButton(key, caption ? s.LoadString(caption) : std::u16string(), size, mode);
        connect(b, &QAbstractButton::clicked, this, [this, key] { Command(key); });
        buttons_[key] = b;
        return b;
    };
    add(kMacroKeyNew, 0, 13)->setToolTip(Text(str::kNewMacroTip));
    add(kMacroKeyDelete, 0, 13)->setToolTip(Text(str::kDeleteMacroTip));
    add(kMacroKeyRecord, str::kRecord, 13)->SetToggle(true);
    add(kMacroKeyDeleteEvent, str::kDeleteEvent, 13);
    add(kMacroKeyClearEvents, str::kClearEvents, 13);
    add(kMacroKeyToTop, str::kMoveTop, 13);
    add(kMacroKeyUp, str::kMoveUp, 13);
    add(kMacroKeyDown, str::kMoveDown, 13);
    add(kMacroKeyToBottom, str::kMoveBottom, 13);
    add(kMacroKeyDropDown, 0, 13)->setAccessibleName(Text(str::kNameChooseMacro));
    CBitmapBtn* delays = add(kMacroKeyRecordDelays, 0, 13);
    delays->SetToggle(true);
    // The box beside its label: a check box to whoever cannot see it.
    delays->SetAccessibleRole(QAccessible::CheckBox);
    delays->setAccessibleName(Text(str::kRecordDelays));
    add(kMacroKeyOk, str::kPageOk, 15);
    add(kMacroKeyCancel, str::kMacroManagerClose, 15);
    CBitmapBtn* keyboard = add(kMacroKeyKeyboard, 0, 13);
    // With the desktop's own on-screen keyboard, a button that could only fail is greyed.
    const bool installed = !usesDesktopKeyboard_ || FindOnScreenKeyboard().has_value();
    keyboard->setEnabled(installed);
    keyboard->setToolTip(Text(installed ? str::kOnScreenKeyboardTip : str::kNoOnScreenKeyboardTip));
    // Shows the macro's name, which is its description; a click opens the name for editing.
    add(kMacroKeyNameLabel, 0, 13, kCaptionLeftAligned10)->setAccessibleName(Text(str::kMacroName));

    auto edit = [&](int key, int id, int limit) {
        CBmpEdit* e = skin.AddEdit(key, id, limit);
        e->SetFontSize(kEditFontTenths);
        e->SetTextColor(kBlack);
        e->SetBackgroundColor(kWhite);
        return e;
    };
    repeatEdit_ = edit(kMacroKeyRepeat, kRepeatEditControlId, kRepeatEditLimit);
    nameEdit_ = edit(kMacroKeyNameEdit, kNameEditControlId, kNameEditLimit);
    repeatEdit_->setAccessibleName(Text(str::kMacroRepeat));
    nameEdit_->setAccessibleName(Text(str::kMacroName));
    nameEdit_->hide();
    nameEdit_->setEnabled(false);
    nameRect_ = skin.Rect(kMacroKeyNameEdit);

    statics_[kMacroKeyTitle] =
        skin.AddStatic(kMacroKeyTitle, s.LoadString(str::kMacroTitle), 18, CBmpStatic::kLeft);
    statics_[kMacroKeyEventsLabel] = skin.AddStatic(
        kMacroKeyEventsLabel, s.LoadString(str::kMacroEvents), 15, CBmpStatic::kCentre);
    statics_[kMacroKeyRepeatLabel] = skin.AddStatic(
        kMacroKeyRepeatLabel, s.LoadString(str::kMacroRepeat), kLabelSize, CBmpStatic::kRight);
    statics_[kMacroKeyDelaysLabel] = skin.AddStatic(
        kMacroKeyDelaysLabel, s.LoadString(str::kRecordDelays), kLabelSize, CBmpStatic::kLeft);
    statics_[kMacroKeyNameLabelCaption] = skin.AddStatic(
        kMacroKeyNameLabelCaption, s.LoadString(str::kMacroName), kLabelSize, CBmpStatic::kLeft);

    grid_ = new CGridCtrl(
        [this](uint8_t code) {
            return ToQ(KeyCodeName(code, services_.layout, services_.strings));
        },
        {Text(str::kNamePressed), Text(str::kNameReleased)}, this);
    grid_->setAccessibleName(Text(str::kMacroEvents));
    skin.Place(grid_, kMacroKeyGrid);
    grid_->SetHeader({Text(str::kColumnKey), Text(str::kColumnAction), Text(str::kColumnDelay)});
    connect(grid_, &CGridCtrl::selectionNotified, this,
            [this](int row, int column) { editor_->OnSelection(row, column); });

    SetFace(skin.Finish());
}

CBitmapBtn* CMacroManager::button(int key) const {
    return key >= 0 && key < int(buttons_.size()) ? buttons_[key] : nullptr;
}

// --- commands ---

void CMacroManager::Command(int key) {
    // A delay editor that lost the focus to this click has posted its value for a row that the
    // command may be about to move: that value is taken first.
    QCoreApplication::sendPostedEvents(this, PostedMessageEvent::EventType());
    const bool listWasOpen = CloseDropDown();
    // After the name-taken warning the user is back at the name, whatever the answer: closing
    // the page or making a macro behind that warning is not what was asked for.
    if (!CommitName()) return;
    switch (key) {
        case kMacroKeyOk:
            // A library its file does not hold stays on the screen with the failure box: the
            // user makes room and presses OK again, or leaves with Close knowing.
            if (editor_->SaveIfBehind()) accept();
            break;
        case kMacroKeyCancel:
            reject();
            break;
        case kMacroKeyDropDown:
            ToggleDropDown(listWasOpen);
            break;
        case kMacroKeyNew:
            editor_->NewMacro();
            break;
        case kMacroKeyDelete:
            editor_->DeleteMacroCommand();
            break;
        case kMacroKeyRecord:
            editor_->ToggleRecording();
            break;
        case kMacroKeyDeleteEvent:
            editor_->DeleteEvent();
            break;
        case kMacroKeyClearEvents:
            editor_->ClearEvents();
            break;
        case kMacroKeyToTop:
            editor_->MoveEventToTop();
            break;
        case kMacroKeyUp:
            editor_->MoveEventUp();
            break;
        case kMacroKeyDown:
            editor_->MoveEventDown();
            break;
        case kMacroKeyToBottom:
            editor_->MoveEventToBottom();
            break;
        case kMacroKeyRecordDelays:
            editor_->SetRecordDelays(buttons_[kMacroKeyRecordDelays]->IsChecked());
            break;
        case kMacroKeyKeyboard:
            services_.startOnScreenKeyboard();
            break;
        case kMacroKeyNameLabel:
            editor_->OpenNameEditor();
            break;
        default:
            break;
    }
}

bool CMacroManager::CommitName() {
    // What loading put into the edit is cut to the edit's length; only the user's own typing
    // renames, so an untouched edit commits the macro's whole name.
    const tagElement* macro = editor_->currentMacro();
    if (macro && !nameEdit_->isModified()) return editor_->CommitName(macro->name.str());
    return editor_->CommitName(ToU16(nameEdit_->text()));
}

bool CMacroManager::CloseDropDown() {
    const bool open = dropDown_;
    delete dropDown_.data();
    dropDown_ = nullptr;
    return open;
}

void CMacroManager::ToggleDropDown(bool wasOpen) {
    const MacroLibrary& library = services_.store.library();
    if (wasOpen || library.empty()) return;
    DropDownOptions options;
    options.owner = this;
    options.position = PopupScreenPoint(
        this, QPoint(nameRect_.left() - 1, nameRect_.top() + nameRect_.height() + 1));
    options.width = kMacroManagerListWidth;
    options.visibleRows = DropDownVisibleRows(library.size());
    options.listKind = kMacroListKind;
    options.selectedRow = editor_->currentIndex();
    options.name = Text(str::kNameChooseMacro);
    dropDown_ = new DropDownList(options, library, services_.skinFolder);
    // Queued: the list is still in its key handler when it asks to go.
    connect(dropDown_, &DropDownList::dismissed, this, [this] { CloseDropDown(); },
            Qt::QueuedConnection);
}

// --- messages and input ---

bool CMacroManager::event(QEvent* event) {
    if (event->type() != PostedMessageEvent::EventType())
        return SkinnedWidget<QDialog>::event(event);
    auto* m = static_cast<PostedMessageEvent*>(event);
    switch (m->message()) {
        case WM_KEY_CAPTURED:
            editor_->OnKeyCaptured(uint32_t(m->wParam()), uint32_t(m->lParam()));
            break;
        case WM_LIST_CHOICE:
            CloseDropDown();
            if (m->lParam() == kMacroListKind) editor_->ChooseMacro(int(m->wParam()));
            break;
        case WM_DELAY_EDITED:
            editor_->OnDelayEdited(int(m->wParam()), int(m->lParam()));
            break;
        case WM_BITMAPEDIT_KILLFOCUS:
            // The edits report the page's own text changes too (loading a macro, Clear):
            // only what the user typed is a repeat count to commit.
            if (repeatEdit_->isModified()) editor_->CommitRepeat(ToU16(repeatEdit_->text()));
            break;
        case WM_CLOSE:
            // Closed from outside (the agent is ending) while recording: the keys recorded
            // so far are kept, as a stop would keep them.
            if (editor_->recording()) editor_->ToggleRecording();
            reject();
            break;
        default:
            break;
    }
    return true;
}

void CMacroManager::keyPressEvent(QKeyEvent* event) {
    // What the focused control left: Enter presses the focused button as Space does; Escape
    // closes an open list, and otherwise is the Close button. A held key acts once.
    if (event->isAutoRepeat() && (IsEnterKey(*event) || event->key() == Qt::Key_Escape)) return;
    if (IsEnterKey(*event)) {
        PressFocusedButton(this);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (!CloseDropDown()) Command(kMacroKeyCancel);
        return;
    }
    SkinnedWidget<QDialog>::keyPressEvent(event);
}

void CMacroManager::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    CloseDropDown();
    CommitName();
    setFocus();
    // The background moves the window like a title bar.
    drag_.Press(*this, *event);
}

void CMacroManager::mouseMoveEvent(QMouseEvent* event) {
    drag_.Move(*this, *event);
}

void CMacroManager::mouseReleaseEvent(QMouseEvent*) {
    drag_.Release();
}

// --- what the editor shows ---

void CMacroManager::ShowEvents(const MacroEvent* events, int count) {
    grid_->ShowEvents(events, count);
}

void CMacroManager::FocusRow(int row) {
    grid_->FocusRow(row);
}

void CMacroManager::ShowName(const std::u16string& name) {
    CBitmapBtn* label = buttons_[kMacroKeyNameLabel];
    label->SetCaption(ToQ(name));
    label->update();
    nameEdit_->setText(ToQ(name));
}

void CMacroManager::ShowNameEditor(bool editing) {
    CBitmapBtn* label = buttons_[kMacroKeyNameLabel];
    nameEdit_->setEnabled(editing);
    nameEdit_->setVisible(editing);
    label->setEnabled(!editing);
    label->setVisible(!editing);
    if (editing) nameEdit_->setFocus();
}

void CMacroManager::ShowRepeat(int repeat) {
    repeatEdit_->setText(QString::number(repeat));
}

void CMacroManager::EnableEventButtons(bool enabled) {
    for (int key = kMacroKeyRecord; key <= kMacroKeyToBottom; ++key) {
        buttons_[key]->setEnabled(enabled);
    }
}

void CMacroManager::ShowRecording(bool recording) {
    CBitmapBtn* record = buttons_[kMacroKeyRecord];
    record->SetChecked(recording);
    // The button that ends a recording says so.
    record->SetCaption(Text(recording ? str::kStopRecording : str::kRecord));
    for (int key = 0; key < int(buttons_.size()); ++key) {
        if (buttons_[key] && !StaysEnabledWhileRecording(key))
            buttons_[key]->setEnabled(!recording);
        if (statics_[key]) statics_[key]->setEnabled(!recording);
    }
    grid_->setEnabled(!recording);
    repeatEdit_->setEnabled(!recording);
    nameEdit_->setEnabled(!recording);
}

bool CMacroManager::Confirm(int captionString, int textString) {
    if (services_.confirmer) return services_.confirmer(captionString, textString);
    return RunWarningBox(Text(captionString), Text(textString));
}

bool CMacroManager::ConfirmNamed(int captionString, int textString, const std::u16string& name) {
    if (services_.confirmer) return services_.confirmer(captionString, textString);
    return RunWarningBox(Text(captionString),
                         ToQ(FormatText(services_.strings.LoadString(textString), name)));
}

bool CMacroManager::RunWarningBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                    this);
    return box.exec() == QMessageBox::Ok;
}

void CMacroManager::Install() {
    InstallKeyCapture(&captureTarget_);
    shortcutsInhibitor_ = InhibitDesktopShortcuts(this, Text(str::kDesktopKeepsKeys));
}

void CMacroManager::Remove() {
    shortcutsInhibitor_.reset();
    RemoveKeyCapture();
}

// --- opening and closing ---

bool RunMacroManagerDialog(QWidget* owner, MacroStore& store, const LanguageStrings& strings,
                           const std::filesystem::path& skinFolder) {
    std::unique_ptr<KeyboardLayout> layout = LoadCurrentKeyboardLayout();
    MacroManagerServices services{store, strings, *layout, skinFolder, {},
                                  {},    nullptr, {},      nullptr};
    CMacroManager manager(services, owner);
    return manager.exec() == QDialog::Accepted;
}

void CloseOpenMacroManager() {
    PostWindowMessage(OpenMacroManagerWindow(), WM_CLOSE);
}

}  // namespace orvel
