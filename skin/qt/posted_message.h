// SPDX-License-Identifier: MIT
#pragma once
// Messages between windows of one program: posted (never sent) Qt events that keep the
// message numbers and the two parameters the windows speak.

#include <QEvent>
#include <cstdint>

class QObject;

namespace orvel {

class PostedMessageEvent final : public QEvent {
  public:
    PostedMessageEvent(uint32_t message, int64_t wParam, int64_t lParam);
    static QEvent::Type EventType();

    uint32_t message() const { return message_; }
    int64_t wParam() const { return wParam_; }
    int64_t lParam() const { return lParam_; }

  private:
    uint32_t message_;
    int64_t wParam_;
    int64_t lParam_;
};

// Queues the message for `target`; a null target drops it, as posting to no window does.
void PostWindowMessage(QObject* target, uint32_t message, int64_t wParam = 0, int64_t lParam = 0);

}  // namespace orvel
