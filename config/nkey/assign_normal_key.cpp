// SPDX-License-Identifier: MIT
#include "config/nkey/assign_normal_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "config/assign/assign_button.h"
#include "config/nkey/normal_media_dlg.h"
#include "config/nkey/normal_single_key_dlg.h"
#include "platform/keyboard/key_capture.h"
#include "platform/window_messages.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/keyboard_press.h"
#include "skin/qt/posted_message.h"
#include "skin/qt/skin_font.h"
#include "skin/skin_file.h"
#include "settings/record_defaults.h"
#include "skin/string_ids.h"
#include "skin/text_format.h"

namespace orvel {

namespace {

constexpr double kCaptionSize = 15.0;
constexpr double kTitleSize = 15.0;
// Room for the key's name too ("Key Assignment - Backspace"), up to the icon buttons.
const QRect kTitleBox(24, 20, 420, 30);
constexpr int kChildArea = 9;

}  // namespace

CAssignNormalKey::CAssignNormalKey(const NormalKeyServices& services, uint8_t code, int position,
                                   QWidget* owner)
    : SkinnedWidget<QDialog>(owner, Qt::Dialog | Qt::FramelessWindowHint),
      services_(services),
      page_(*this, code, position) {
    const std::u16string keyName =
        position >= 0 && position < kOrdinaryKeyCount
            ? KeyCodeName(factoryKeyMap[std::size_t(position)], services_.layout, services_.strings)
            : std::u16string();
    title_ = QString::fromStdU16String(
        FormatText(services_.strings.LoadString(str::kAssignTitleKey), keyName));
    setWindowTitle(title_);
    SkinBuilder builder(this, services_.skinFolder, kSkinNkeyFunction);
    auto caption = [this](int id) { return services_.strings.LoadString(id); };
    keyboard_ = builder.AddButton(1, {}, kCaptionSize);
    restore_ = builder.AddButton(2, {}, kCaptionSize);
    ok_ = builder.AddButton(3, caption(str::kPageOk), kCaptionSize);
    cancel_ = builder.AddButton(4, caption(str::kPageCancel), kCaptionSize);
    singleKeyTab_ = builder.AddButton(5, caption(str::kTabSingleKey), kCaptionSize);
    mediaTab_ = builder.AddButton(7, caption(str::kTabMedia), kCaptionSize);
    singleKeyTab_->SetAccessibleRole(QAccessible::PageTab);
    mediaTab_->SetAccessibleRole(QAccessible::PageTab);
    singleKey_ = new CNormalSingleKeyDlg(*this, services_.skinFolder, this);
    media_ = new CNormalMediaDlg(*this, services_.skinFolder, this);
    builder.Place(singleKey_, kChildArea);
    builder.Place(media_, kChildArea);
    SetFace(builder.Finish());
    ExplainIconButtons(keyboard_, restore_, services_.strings);
    ConnectButtons();

    page_.Create();
    page_.ChooseInitialPage();
    // The keyboard starts on the capturing field, ready for Space or Enter.
    if (page_.currentPage() == nkey::NormalPage::SingleKey)
        singleKey_->readOut()->setFocus(Qt::TabFocusReason);
    // Enter and Escape act on the dialog whichever child has the focus.
    qApp->installEventFilter(this);
}

CAssignNormalKey::~CAssignNormalKey() {
    qApp->removeEventFilter(this);
    RemoveKeyCapture();
}

void CAssignNormalKey::ConnectButtons() {
    connect(keyboard_, &CBitmapBtn::clicked, this, [this] {
        if (services_.startOnScreenKeyboard) services_.startOnScreenKeyboard();
    });
    connect(restore_, &CBitmapBtn::clicked, this, [this] { page_.RestoreDefault(); });
    connect(ok_, &CBitmapBtn::clicked, this, &QDialog::accept);
    connect(cancel_, &CBitmapBtn::clicked, this, &QDialog::reject);
    // The tabs are plain buttons whose checked state the page sets: a click on the current
    // tab changes nothing, not even its look.
    connect(singleKeyTab_, &CBitmapBtn::clicked, this,
            [this] { page_.SelectPage(nkey::NormalPage::SingleKey); });
    connect(mediaTab_, &CBitmapBtn::clicked, this,
            [this] { page_.SelectPage(nkey::NormalPage::Media); });
}

CBitmapBtn* CAssignNormalKey::button(int key) const {
    switch (key) {
        case 1:
            return keyboard_;
        case 2:
            return restore_;
        case 3:
            return ok_;
        case 4:
            return cancel_;
        case 5:
            return singleKeyTab_;
        case 7:
            return mediaTab_;
        default:
            return nullptr;
    }
}

CBitmapBtn* CAssignNormalKey::Tab(nkey::NormalPage page) const {
    return page == nkey::NormalPage::SingleKey ? singleKeyTab_ : mediaTab_;
}

void CAssignNormalKey::SetPageVisible(nkey::NormalPage page, bool visible) {
    QWidget* w = page == nkey::NormalPage::SingleKey ? static_cast<QWidget*>(singleKey_)
                                                     : static_cast<QWidget*>(media_);
    w->setVisible(visible);
}

void CAssignNormalKey::PostCaptureControl(bool start) {
    // The media page has already shown the byte: reports queued before the page change are
    // not taken, although the posted stop comes after them.
    if (!start) singleKey_->StopTakingKeys();
    PostWindowMessage(singleKey_, WM_CAPTURE_CONTROL, start ? 1 : 0, 0);
}

void CAssignNormalKey::SetTabChecked(nkey::NormalPage page, bool checked) {
    Tab(page)->SetChecked(checked);
}

void CAssignNormalKey::RunShowPage(nkey::NormalPage page) {
    if (page == nkey::NormalPage::SingleKey)
        singleKey_->ShowPage();
    else
        media_->ShowPage();
}

void CAssignNormalKey::paintEvent(QPaintEvent* event) {
    SkinnedWidget<QDialog>::paintEvent(event);
    QPainter painter(this);
    painter.setFont(SkinFont(kTitleSize));
    painter.setPen(Qt::white);
    DrawSkinText(painter, kTitleBox, Qt::AlignLeft | Qt::AlignVCenter, title_);
}

void CAssignNormalKey::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The page's background moves the window like a title bar.
    drag_.Press(*this, *event);
}

void CAssignNormalKey::mouseMoveEvent(QMouseEvent* event) {
    drag_.Move(*this, *event);
}

void CAssignNormalKey::mouseReleaseEvent(QMouseEvent*) {
    drag_.Release();
}

bool CAssignNormalKey::eventFilter(QObject* watched, QEvent* event) {
    // Escape is the Cancel button; Enter presses the focused control as Space does.
    if (TakeDialogKey(this, watched, event, [this] { cancel_->Press(); })) return true;
    return SkinnedWidget<QDialog>::eventFilter(watched, event);
}

bool EditOrdinaryKey(QWidget* owner, uint8_t& code, int position,
                     const NormalKeyServices& services) {
    CAssignNormalKey dialog(services, code, position, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    code = dialog.WorkingCode();
    return true;
}

}  // namespace orvel
