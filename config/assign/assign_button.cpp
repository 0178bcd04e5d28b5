// SPDX-License-Identifier: MIT
#include "config/assign/assign_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "config/app/qt_text.h"
#include "config/assign/open_dialog.h"
#include "platform/keyboard/key_capture.h"
#include "platform/on_screen_keyboard.h"
#include "platform/window_messages.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/keyboard_press.h"
#include "skin/qt/posted_message.h"
#include "skin/qt/skin_font.h"
#include "skin/string_ids.h"
#include "skin/text_format.h"

namespace orvel {

namespace {

constexpr double kCaptionSize = 15.0;
constexpr double kTitleSize = 15.0;
// Room for the key's name too ("Key Assignment - Backspace"), up to the icon buttons.
const QRect kTitleBox(24, 20, 420, 30);

constexpr int kTabCaption[kAssignPageCount] = {str::kTabSingleKey, str::kTabMacro, str::kTabMedia,
                                               str::kTabCombination};

int TabKey(AssignPage page) {
    return kAssignKeyFirstTab + int(page);
}

}  // namespace

void ExplainIconButtons(CBitmapBtn* keyboard, CBitmapBtn* restore, const LanguageStrings& strings) {
    // A button that could only fail is greyed, and says why.
    const bool installed = FindOnScreenKeyboard().has_value();
    keyboard->setEnabled(installed);
    keyboard->setToolTip(ToQString(strings.LoadString(installed ? str::kOnScreenKeyboardTip
                                                                : str::kNoOnScreenKeyboardTip)));
    restore->setToolTip(ToQString(strings.LoadString(str::kRestoreKeyTip)));
}

CAssignButton::CAssignButton(const KeyEntry& stored, int keyIndex, const LanguageStrings& strings,
                             const std::filesystem::path& skinFolder, OpenDialogRegistry* registry,
                             QWidget* owner, const AssignPageFactory& makePages)
    : SkinnedWidget<QDialog>(owner, Qt::Dialog | Qt::FramelessWindowHint),
      entry_(stored),
      strings_(strings),
      model_(entry_, keyIndex, strings, *this),
      registry_(registry) {
    title_ = ToQString(FormatText(strings_.LoadString(str::kAssignTitleKey),
                                  ProgrammableKeyName(keyIndex, strings_)));
    setWindowTitle(title_);
    BuildControls(skinFolder, makePages);
    model_.Create();
    // Key presses reach the focused child first; the filter sees them before any of them.
    qApp->installEventFilter(this);
    if (registry_) registry_->Register(this);
    model_.Initialise();
    // The keyboard starts on a capturing page's field, ready for Space or Enter.
    if (QWidget* shown = page(model_.currentPage()); shown->focusProxy())
        shown->setFocus(Qt::TabFocusReason);
}

CAssignButton::~CAssignButton() {
    if (registry_) registry_->Withdraw(this);
    orvel::RemoveKeyCapture();
}

void CAssignButton::BuildControls(const std::filesystem::path& skinFolder,
                                  const AssignPageFactory& make) {
    SkinBuilder b(this, skinFolder, kSkinFunction);
    buttons_[kAssignKeyOnScreenKeyboard] = b.AddButton(kAssignKeyOnScreenKeyboard);
    buttons_[kAssignKeyRestore] = b.AddButton(kAssignKeyRestore);
    buttons_[kAssignKeyOk] =
        b.AddButton(kAssignKeyOk, strings_.LoadString(str::kPageOk), kCaptionSize);
    buttons_[kAssignKeyCancel] =
        b.AddButton(kAssignKeyCancel, strings_.LoadString(str::kPageCancel), kCaptionSize);
    for (AssignPage p : kAssignPages) {
        CBitmapBtn* tab =
            b.AddButton(TabKey(p), strings_.LoadString(kTabCaption[int(p)]), kCaptionSize);
        tab->SetToggle(true);
        tab->SetAccessibleRole(QAccessible::PageTab);
        buttons_[TabKey(p)] = tab;
    }
    pages_ = make(*this, this, skinFolder);
    for (AssignChildPage* page : pages_) b.Place(page, kAssignKeyPageArea);
    SetFace(b.Finish());
    ExplainIconButtons(buttons_[kAssignKeyOnScreenKeyboard], buttons_[kAssignKeyRestore],
                       strings_);
    for (int key = kAssignKeyOnScreenKeyboard; key < kAssignKeyPageArea; ++key)
        connect(buttons_[key], &CBitmapBtn::clicked, this, [this, key] { OnButton(key); });
}

void CAssignButton::OnButton(int skinKey) {
    CloseDropDown();
    switch (skinKey) {
        case kAssignKeyOnScreenKeyboard:
            StartOnScreenKeyboard();  // a failed start is not reported
            return;
        case kAssignKeyRestore:
            model_.RestoreDefault();
            return;
        case kAssignKeyOk:
            model_.FinishOk();
            accept();
            return;
        case kAssignKeyCancel:
            reject();
            return;
        default: {
            model_.SelectPage(AssignPage(skinKey - kAssignKeyFirstTab));
            // A toggle flips itself on its click; the current page's tab stays the checked one.
            for (AssignPage p : kAssignPages) SetTabChecked(p, p == model_.currentPage());
            return;
        }
    }
}

void CAssignButton::CloseDropDown() {
    page(AssignPage::Macro)->CloseDropDown();
}

// --- AssignPagePort ---

void CAssignButton::SetPageVisible(AssignPage p, bool visible) {
    page(p)->setVisible(visible);
}

void CAssignButton::PostCaptureControl(AssignPage p, bool start) {
    // Reports queued before the page change must not reach the page being left, whose entry
    // the next page has already taken over; the posted stop comes after them.
    if (!start) page(p)->StopTakingKeys();
    PostWindowMessage(page(p), WM_CAPTURE_CONTROL, start ? 1 : 0);
}

void CAssignButton::RemoveCapture() {
    page(AssignPage::SingleKey)->StopTakingKeys();
    page(AssignPage::Combination)->StopTakingKeys();
    orvel::RemoveKeyCapture();
}

void CAssignButton::SetTabChecked(AssignPage p, bool checked) {
    CBitmapBtn* tab = buttons_[TabKey(p)];
    bool changed = tab->IsChecked() != checked;
    tab->SetChecked(checked);
    if (changed) tab->repaint();
}

void CAssignButton::RunShowPage(AssignPage p) {
    page(p)->ShowPage();
}

void CAssignButton::ResetCombination() {
    page(AssignPage::Combination)->ResetCombination();
}

bool CAssignButton::HoldsChoice(AssignPage p) const {
    return page(p)->HoldsChoice();
}

// --- window ---

bool CAssignButton::event(QEvent* event) {
    if (event->type() == PostedMessageEvent::EventType() &&
        static_cast<PostedMessageEvent*>(event)->message() == WM_CLOSE) {
        reject();
        return true;
    }
    return SkinnedWidget<QDialog>::event(event);
}

bool CAssignButton::eventFilter(QObject* watched, QEvent* event) {
    // Escape is the Cancel button; Enter presses the focused control as Space does.
    if (TakeDialogKey(this, watched, event, [this] { OnButton(kAssignKeyCancel); })) return true;
    return SkinnedWidget<QDialog>::eventFilter(watched, event);
}

void CAssignButton::paintEvent(QPaintEvent*) {
    // Qt paints into its own back buffer, so the title never flickers over the background.
    QPainter p(this);
    p.drawImage(0, 0, face().background);
    p.setFont(SkinFont(kTitleSize));
    p.setPen(Qt::white);
    DrawSkinText(p, kTitleBox, Qt::AlignLeft | Qt::AlignVCenter, title_);
}

void CAssignButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    CloseDropDown();
    // The background moves the window like a title bar.
    drag_.Press(*this, *event);
}

void CAssignButton::mouseMoveEvent(QMouseEvent* event) {
    drag_.Move(*this, *event);
}

void CAssignButton::mouseReleaseEvent(QMouseEvent*) {
    drag_.Release();
}

void CAssignButton::done(int result) {
    if (registry_) registry_->Withdraw(this);
    SkinnedWidget<QDialog>::done(result);
}

}  // namespace orvel
