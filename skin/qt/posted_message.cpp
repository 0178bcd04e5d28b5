// SPDX-License-Identifier: MIT
#include "skin/qt/posted_message.h"

#include <QCoreApplication>

namespace orvel {

PostedMessageEvent::PostedMessageEvent(uint32_t message, int64_t wParam, int64_t lParam)
    : QEvent(EventType()), message_(message), wParam_(wParam), lParam_(lParam) {}

QEvent::Type PostedMessageEvent::EventType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void PostWindowMessage(QObject* target, uint32_t message, int64_t wParam, int64_t lParam) {
    if (!target) return;
    QCoreApplication::postEvent(target, new PostedMessageEvent(message, wParam, lParam));
}

}  // namespace orvel
