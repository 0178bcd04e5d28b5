#include "platform/qt/message_queue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

namespace orvel {

QEvent::Type PostedMessageEvent::Type() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

MessageQueue::MessageQueue(QObject* parent) : QObject(parent) {}

MessageQueue::~MessageQueue() = default;

bool MessageQueue::Listen(std::string_view title, std::string_view cls, EndpointError* error) {
    delete notifier_;
    notifier_ = nullptr;
    endpoint_.reset();  // its names first, so that listening again under them works
    endpoint_ = Endpoint::Create(title, cls, error);
    if (!endpoint_) return false;
    notifier_ = new QSocketNotifier(endpoint_->fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &MessageQueue::DrainEndpoint);
    // Messages that came between bind and the notifier are seen on the first loop turn.
    QMetaObject::invokeMethod(this, &MessageQueue::DrainEndpoint, Qt::QueuedConnection);
    return true;
}

void MessageQueue::DrainEndpoint() {
    // A handler may close the window, and with it this queue, while the drain goes on.
    QPointer<MessageQueue> alive(this);
    while (alive && endpoint_) {
        auto m = endpoint_->ReceiveOne();
        if (!m) break;
        emit messageReceived(m->msg, m->wParam, m->lParam);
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
