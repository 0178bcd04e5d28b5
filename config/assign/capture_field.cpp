// SPDX-License-Identifier: MIT
#include "config/assign/capture_field.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/debug_output.h"
#include "platform/keyboard/key_capture.h"
#include "skin/qt/bmp_edit.h"

namespace orvel {

CaptureField::CaptureField(CBmpEdit* field, CaptureTarget* target, Texts texts,
                           std::function<void()> started, std::function<void()> shown)
    : QObject(field),
      field_(field),
      target_(target),
      texts_(std::move(texts)),
      started_(std::move(started)),
      shown_(std::move(shown)) {
    field_->setFocusPolicy(Qt::StrongFocus);
    field_->installEventFilter(this);
    ShowState();
}

void CaptureField::SetArmed(bool armed) {
    armed_ = armed;
    if (!armed && listening_) Stop();
}

void CaptureField::Start() {
    if (!armed_ || listening_) return;
    held_.Reset();
    listening_ = true;
    if (started_) started_();
    DebugOutput("config: capture field listening\n");
    InstallKeyCapture(target_);
    ShowState();
}

void CaptureField::Stop() {
    if (!listening_) return;
    listening_ = false;
    RemoveKeyCapture();
    DebugOutput("config: capture field idle\n");
    ShowState();
}

bool CaptureField::Take(uint64_t virtualKey, int64_t flags) {
    if (!listening_) return false;
    const HeldKeys::Report r = held_.OnReport(virtualKey, flags);
    if (r == HeldKeys::Report::kTakeAndEnd) Stop();
    return r != HeldKeys::Report::kDrop;
}

bool CaptureField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Start();
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) {
                if (!key->isAutoRepeat()) Start();
                return true;
            }
            break;
        }
        case QEvent::FocusOut: {
            // The window losing the keyboard to the capture's own grab is no leaving.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) Stop();
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void CaptureField::ShowState() {
    field_->setPlaceholderText(StateText());
    field_->setAccessibleDescription(StateText());
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(field_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    if (shown_) shown_();
}

}  // namespace orvel
