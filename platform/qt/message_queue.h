// SPDX-License-Identifier: MIT
#pragma once
// A window's message queue on the Qt event loop. Messages come from two places and leave as
// one signal, on the thread the queue lives in:
// - other programs, through the window's endpoint (Listen), read on a thread of the queue's
//   own into a list that the loop empties, so a busy loop never leaves senders a full socket;
// - this program's own threads and windows, through PostToQueue, which is what a posted
//   window message is inside one program: queued, never delivered during the call.

#include <QEvent>
#include <QObject>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/endpoint.h"
#include "platform/endpoint_reader.h"

class QSocketNotifier;

namespace orvel {

class MessageQueue : public QObject {
    Q_OBJECT
  public:
    explicit MessageQueue(QObject* parent = nullptr);
    ~MessageQueue() override;

    // Owns an endpoint by that title (and class), so that other programs find this window
    // and post to it. False (with the reason) when the endpoint could not be made.
    bool Listen(std::string_view title, std::string_view cls = {}, EndpointError* error = nullptr);
    const Endpoint* endpoint() const { return endpoint_.get(); }

  signals:
    void messageReceived(quint32 msg, quint64 wParam, qint64 lParam);

  protected:
    bool event(QEvent* e) override;

  private:
    void StopListening();
    void TakeReceived();

    std::unique_ptr<Endpoint> endpoint_;
    std::unique_ptr<EndpointReader> reader_;  // stopped before endpoint_ goes
    std::mutex mu_;
    std::deque<EndpointMessage> received_;  // by the reader, in the order received
    int wake_ = -1;                          // an eventfd the reader writes when it adds
    QSocketNotifier* notifier_ = nullptr;
};

// One posted message as a Qt event. Any QObject may take these in its event(); MessageQueue
// turns them into messageReceived.
class PostedMessageEvent : public QEvent {
  public:
    PostedMessageEvent(quint32 msg, quint64 wParam, qint64 lParam)
        : QEvent(Type()), msg_(msg), wParam_(wParam), lParam_(lParam) {}
    static QEvent::Type Type();

    quint32 msg() const { return msg_; }
    quint64 wParam() const { return wParam_; }
    qint64 lParam() const { return lParam_; }

  private:
    quint32 msg_;
    quint64 wParam_;
    qint64 lParam_;
};

// Safe from any thread. Messages posted from one thread to one target are delivered in the
// order posted, on the target's thread. `target` must be alive during the call; messages
// still queued when it is destroyed are discarded with it.
void PostToQueue(QObject* target, quint32 msg, quint64 wParam, qint64 lParam);

}  // namespace orvel
