#include "platform/qt/message_queue.h"

#include <QCoreApplication>

namespace orvel {

QEvent::Type PostedMessageEvent::Type() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

MessageQueue::MessageQueue(QObject* parent) : QObject(parent) {}

MessageQueue::~MessageQueue() {
    StopListening();
}

void MessageQueue::StopListening() {
    reader_.reset();    // no message is handed over after this
    endpoint_.reset();  // its names go, so that listening again under them works
}

bool MessageQueue::Listen(std::string_view title, std::string_view cls, EndpointError* error) {
    StopListening();
    endpoint_ = Endpoint::Create(title, cls, error);
    if (!endpoint_) return false;
    // Posted events keep the order of posting from one thread, which is the order received.
    reader_ = std::make_unique<EndpointReader>(*endpoint_, [this](const EndpointMessage& m) {
        PostToQueue(this, m.msg, m.wParam, m.lParam);
    });
    return true;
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
