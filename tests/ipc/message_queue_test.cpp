// SPDX-License-Identifier: MIT
#include "platform/qt/message_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <filesystem>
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

// A process that posts `count` messages numbered 0.. to "Orvel" once `go` exists. It is forked
// before the queue starts its reader thread: a child of a threaded process may not start
// threads of its own under ThreadSanitizer, and a sender whose receiver is full does.
testing::ChildProcess StartSender(const std::filesystem::path& go, int count, uint32_t msg,
                                  std::chrono::milliseconds flushLimit) {
    return testing::ChildProcess([=](const auto&) {
        for (int i = 0; i < 20000 && !std::filesystem::exists(go); ++i) usleep(1000);
        for (int i = 0; i < count; ++i)
            if (!PostMessageTo("Orvel", msg, i, 0)) return 1;
        return FlushOutboxes(flushLimit) ? 0 : 2;
    });
}

void Touch(const std::filesystem::path& file) {
    std::fclose(std::fopen(file.c_str(), "w"));
}

TEST_F(MessageQueueTest, EndpointMessagesArriveAsSignalsInOrder) {
    const auto go = runtime_.folder().parent_path() / "go";
    testing::ChildProcess sender = StartSender(go, 50, 1255, std::chrono::seconds(10));
    MessageQueue queue;
    ASSERT_TRUE(queue.Listen("Orvel"));
    ASSERT_TRUE(queue.Listen("Orvel"));  // listening again under the same name
    Touch(go);
    Received got = Collect(queue, 50);
    ASSERT_EQ(got.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(got[i].wParam, uint64_t(i));
    EXPECT_EQ(sender.Wait(), 0);
}

TEST_F(MessageQueueTest, ABusyWindowThreadStillTakesEverythingOffTheSocket) {
    // The window thread is busy (it does not return to its loop) while a sender posts far
    // more than the socket holds: the sender still gets everything out. The messages are
    // answers, which are never folded, so that a loaded machine whose reader falls behind
    // for a while cannot make fewer arrive.
    const auto go = runtime_.folder().parent_path() / "go";
    testing::ChildProcess sender = StartSender(go, 500, 1256, std::chrono::seconds(5));
    MessageQueue queue;
    ASSERT_TRUE(queue.Listen("Orvel"));
    Touch(go);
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
