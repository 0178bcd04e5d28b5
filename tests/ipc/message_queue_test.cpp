#include "platform/qt/message_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <thread>
#include <vector>

#include "platform/endpoint_outbox.h"
#include "tests/ipc/ipc_test_support.h"

namespace orvel {
namespace {

using Received = std::vector<EndpointMessage>;

class MessageQueueTest : public ::testing::Test {
  protected:
    // Runs the event loop until `queue` has delivered `count` messages; the timer only keeps
    // a broken test from hanging.
    Received Collect(MessageQueue& queue, std::size_t count) {
        Received got;
        QEventLoop loop;
        auto c = QObject::connect(&queue, &MessageQueue::messageReceived,
                                  [&](quint32 m, quint64 w, qint64 l) {
                                      got.push_back({m, w, l});
                                      if (got.size() == count) loop.quit();
                                  });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(c);
        return got;
    }

    testing::ScopedRuntimeDir runtime_;
    int argc_ = 1;
    char arg0_[8] = "test";
    char* argv_[1] = {arg0_};
    QCoreApplication app_{argc_, argv_};
};

TEST_F(MessageQueueTest, EndpointMessagesArriveAsSignalsInOrder) {
    MessageQueue queue;
    ASSERT_TRUE(queue.Listen("Orvel"));
    ASSERT_TRUE(queue.Listen("Orvel"));  // listening again under the same name
    testing::ChildProcess sender([](const auto&) {
        for (int i = 0; i < 50; ++i)
            if (!PostMessageTo("Orvel", 1255, i, 0)) return 1;
        return FlushOutboxes(std::chrono::seconds(10)) ? 0 : 1;
    });
    Received got = Collect(queue, 50);
    ASSERT_EQ(got.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(got[i].wParam, uint64_t(i));
    EXPECT_EQ(sender.Wait(), 0);
}

TEST_F(MessageQueueTest, ABusyWindowThreadStillTakesEverythingOffTheSocket) {
    MessageQueue queue;
    ASSERT_TRUE(queue.Listen("Orvel"));
    // The window thread is busy (it does not return to its loop) while a sender posts far
    // more than the socket holds: the sender still gets everything out at once.
    testing::ChildProcess sender([](const auto&) {
        for (int i = 0; i < 500; ++i)
            if (!PostMessageTo("Orvel", 1257, i, 0)) return 1;
        return FlushOutboxes(std::chrono::milliseconds(1500)) ? 0 : 2;
    });
    EXPECT_EQ(sender.Wait(), 0);
    Received got = Collect(queue, 500);
    ASSERT_EQ(got.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(got[i].wParam, uint64_t(i));
}

TEST_F(MessageQueueTest, PostsFromOtherThreadsAreQueuedInOrder) {
    MessageQueue queue;
    PostToQueue(&queue, 1034, 1, 2);
    // Posted, not sent: nothing is delivered before the event loop runs.
    bool early = false;
    QObject::connect(&queue, &MessageQueue::messageReceived, [&] { early = true; });
    EXPECT_FALSE(early);
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) PostToQueue(&queue, 1325, i, -i);
    });
    worker.join();
    Received got = Collect(queue, 101);
    ASSERT_EQ(got.size(), 101u);
    EXPECT_EQ(got[0], (EndpointMessage{1034, 1, 2}));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[1 + i], (EndpointMessage{1325, uint64_t(i), -i}));
}

TEST_F(MessageQueueTest, AHandlerMayDestroyTheQueueMidDrain) {
    auto* queue = new MessageQueue;
    ASSERT_TRUE(queue->Listen("Orvel"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostMessageTo("Orvel", 16, 0, 0));
    int delivered = 0;
    QObject::connect(queue, &MessageQueue::messageReceived, [&] {
        ++delivered;
        delete queue;  // as a window closing on WM_CLOSE would
    });
    QEventLoop loop;
    QObject::connect(queue, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(FindWindowByTitle("Orvel"));
}

}  // namespace
}  // namespace orvel
