// SPDX-License-Identifier: MIT
#include "platform/qt/message_queue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

namespace orvel {

QEvent::Type PostedMessageEvent::Type() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

MessageQueue::MessageQueue(QObject* parent) : QObject(parent) {}

MessageQueue::~MessageQueue() {
    StopListening();
    if (wake_ >= 0) close(wake_);
}

void MessageQueue::StopListening() {
    reader_.reset();    // nothing is added after this
    endpoint_.reset();  // its names go, so that listening again under them works
}

bool MessageQueue::Listen(std::string_view title, std::string_view cls, EndpointError* error) {
    StopListening();
    if (wake_ < 0) {
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_ < 0) {
            if (error) *error = EndpointError::System;
            return false;
        }
        notifier_ = new QSocketNotifier(wake_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &MessageQueue::TakeReceived);
    }
    endpoint_ = Endpoint::Create(title, cls, error);
    if (!endpoint_) return false;
    reader_ = std::make_unique<EndpointReader>(*endpoint_, [this](const EndpointMessage& m) {
        bool first;
        {
            std::lock_guard lock(mu_);
            first = received_.empty();
            received_.push_back(m);
        }
        if (first) {
            uint64_t one = 1;
            (void)!write(wake_, &one, sizeof one);
        }
    });
    return true;
}

void MessageQueue::TakeReceived() {
    uint64_t count;
    (void)!read(wake_, &count, sizeof count);
    std::deque<EndpointMessage> batch;
    {
        std::lock_guard lock(mu_);
        batch.swap(received_);
    }
    // A handler may close the window, and with it this queue, while the batch goes out.
    QPointer<MessageQueue> alive(this);
    for (const EndpointMessage& m : batch) {
        if (!alive) return;
        emit messageReceived(m.msg, m.wParam, m.lParam);
    }
}

bool MessageQueue::event(QEvent* e) {
    if (e->type() == PostedMessageEvent::Type()) {
        auto* posted = static_cast<PostedMessageEvent*>(e);
        emit messageReceived(posted->msg(), posted->wParam(), posted->lParam());
        return true;
    }
    return QObject::event(e);
}

void PostToQueue(QObject* target, quint32 msg, quint64 wParam, qint64 lParam) {
    QCoreApplication::postEvent(target, new PostedMessageEvent(msg, wParam, lParam));
}

}  // namespace orvel
