// SPDX-License-Identifier: MIT
#include "platform/endpoint_outbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <signal.h>
#include <vector>

#include "platform/debug_output.h"
#include "platform/endpoint.h"
#include "platform/window_messages.h"
#include "tests/ipc/ipc_test_support.h"

namespace orvel {
namespace {

using Clock = std::chrono::steady_clock;
using Messages = std::vector<EndpointMessage>;

// Reads `ep` until this process holds nothing more for it, then what is left in its queue.
Messages ReadUntilSent(Endpoint& ep) {
    Messages got;
    while (!FlushOutboxes(std::chrono::milliseconds(0)) && testing::WaitReadable(ep.fd()))
        for (auto& m : ep.Receive()) got.push_back(m);
    for (auto& m : ep.Receive()) got.push_back(m);
    return got;
}

// Posts to `target` until this process starts keeping messages for it: the receiver's own
// queue is then full. Returns the messages that went straight into that queue.
Messages FillReceiverQueue(const WindowHandle& target) {
    Messages sent;
    while (OutboxSize(target.socket) == 0) {
        EndpointMessage m{WM_APPLY_SETTINGS, 1000 + sent.size(), 0};
        EXPECT_TRUE(PostMessageTo(target, m.msg, m.wParam, m.lParam));
        sent.push_back(m);
        if (sent.size() > 100000) break;
    }
    return sent;
}

class OutboxTest : public ::testing::Test {
  protected:
    testing::ScopedRuntimeDir runtime_;
};

TEST_F(OutboxTest, AReceiverThatDoesNotReadGetsEveryMessageInOrderAndPostsDoNotWait) {
    auto ep = Endpoint::Create("Stopped");
    ASSERT_TRUE(ep);
    auto target = FindWindowByTitle("Stopped");
    ASSERT_TRUE(target);
    Messages sent = FillReceiverQueue(*target);
    auto slowest = Clock::duration::zero();
    for (uint64_t i = 0; i < kOutboxFoldFrom - 1; ++i) {
        EndpointMessage m{i % 2 ? WM_SETTINGS_CHANGED : WM_DEVICE_VALUE_STORED, i, -int64_t(i)};
        auto start = Clock::now();
        ASSERT_TRUE(PostMessageTo(*target, m.msg, m.wParam, m.lParam));
        slowest = std::max(slowest, Clock::now() - start);
        sent.push_back(m);
    }
    EXPECT_LT(slowest, std::chrono::milliseconds(5));
    EXPECT_FALSE(FlushOutboxes(std::chrono::milliseconds(50)));  // nobody reads yet
    EXPECT_EQ(ReadUntilSent(*ep), sent);
}

TEST_F(OutboxTest, UnderPressureNoticesFoldIntoTheirNewestAndRequestsAllArrive) {
    auto ep = Endpoint::Create("Stopped");
    ASSERT_TRUE(ep);
    auto target = FindWindowByTitle("Stopped");
    ASSERT_TRUE(target);
    const std::size_t direct = FillReceiverQueue(*target).size();
    // 2000 notices of two kinds with an apply request and an answer every 100.
    std::size_t requests = 0;
    for (uint64_t i = 0; i < 2000; ++i) {
        uint32_t msg = i % 100 == 0   ? WM_APPLY_SETTINGS
                       : i % 100 == 50 ? WM_APPLY_DONE
                       : i % 2         ? WM_SETTINGS_CHANGED
                                       : WM_DEVICE_VALUE_STORED;
        requests += msg == WM_APPLY_SETTINGS || msg == WM_APPLY_DONE;
        ASSERT_TRUE(PostMessageTo(*target, msg, i, 0)) << i;
    }
    EXPECT_LE(OutboxSize(target->socket), kOutboxFoldFrom);
    Messages got = ReadUntilSent(*ep);
    ASSERT_GT(got.size(), direct);
    got.erase(got.begin(), got.begin() + std::ptrdiff_t(direct));

    std::size_t gotRequests = 0;
    for (std::size_t k = 0; k < got.size(); ++k) {
        if (k > 0) {
            EXPECT_LT(got[k - 1].wParam, got[k].wParam) << "order at " << k;
        }
        gotRequests += got[k].msg == WM_APPLY_SETTINGS || got[k].msg == WM_APPLY_DONE;
    }
    EXPECT_EQ(gotRequests, requests);
    // The newest of each kind of notice is among what arrived.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.back(), (EndpointMessage{WM_SETTINGS_CHANGED, 1999, 0}));
    EXPECT_EQ(got[got.size() - 2], (EndpointMessage{WM_DEVICE_VALUE_STORED, 1998, 0}));
}

TEST_F(OutboxTest, FoldingTable) {
    const EndpointMessage apply{WM_APPLY_SETTINGS, 0, 0}, done{WM_APPLY_DONE, 0, 0};
    const EndpointMessage changed{WM_SETTINGS_CHANGED, 0, 0}, stored{WM_DEVICE_VALUE_STORED, 0, 0};
    auto full = [](EndpointMessage fill) { return std::deque<EndpointMessage>(kOutboxFoldFrom, fill); };
    struct Case {
        const char* what;
        std::deque<EndpointMessage> waiting;
        EndpointMessage incoming;
        bool taken;
        std::size_t sizeAfter;
    };
    std::deque<EndpointMessage> appliesThenOneNotice = full(apply);
    appliesThenOneNotice.back() = changed;
    const Case cases[] = {
        {"below the bound everything is kept", std::deque<EndpointMessage>(3, changed), changed,
         true, 4},
        {"a notice folds into its own kind", full(changed), changed, true, kOutboxFoldFrom},
        {"a request makes another kind's duplicate fold", full(stored), done, true,
         kOutboxFoldFrom},
        {"requests are never folded, they grow the outbox", full(apply), apply, true,
         kOutboxFoldFrom + 1},
        {"a lone notice among requests is kept", appliesThenOneNotice, stored, true,
         kOutboxFoldFrom + 1},
        {"at the limit a request is refused", std::deque<EndpointMessage>(kOutboxLimit, apply),
         apply, false, kOutboxLimit},
        {"at the limit a notice still folds", [&] {
             auto w = std::deque<EndpointMessage>(kOutboxLimit, apply);
             w[5] = changed;
             return w;
         }(), changed, true, kOutboxLimit},
    };
    for (const Case& c : cases) {
        auto waiting = c.waiting;
        EXPECT_EQ(QueueInOutbox(waiting, c.incoming), c.taken) << c.what;
        EXPECT_EQ(waiting.size(), c.sizeAfter) << c.what;
        if (c.taken) {
            EXPECT_EQ(waiting.back(), c.incoming) << c.what;
        }
    }
    // What folds is the oldest copy: the later ones keep their place.
    std::deque<EndpointMessage> waiting = full(apply);
    waiting[3] = {WM_SETTINGS_CHANGED, 3, 0};
    waiting[9] = {WM_SETTINGS_CHANGED, 9, 0};
    ASSERT_TRUE(QueueInOutbox(waiting, {WM_DEVICE_VALUE_STORED, 1, 0}));
    EXPECT_EQ(waiting[3], apply);
    EXPECT_EQ(waiting[8], (EndpointMessage{WM_SETTINGS_CHANGED, 9, 0}));
}

TEST_F(OutboxTest, MessagesForAReceiverThatEndedAreDroppedNotGivenToItsSuccessor) {
    auto ep = Endpoint::Create("Gone");
    ASSERT_TRUE(ep);
    auto target = FindWindowByTitle("Gone");
    ASSERT_TRUE(target);
    FillReceiverQueue(*target);
    ASSERT_TRUE(PostMessageTo(*target, WM_SETTINGS_CHANGED, 77, 0));
    ScopedDebugCapture debug;
    ep.reset();
    EXPECT_TRUE(FlushOutboxes(std::chrono::seconds(5)));
    EXPECT_NE(debug.text().find("dropped"), std::string::npos) << debug.text();
    auto next = Endpoint::Create("Gone");
    ASSERT_TRUE(next);
    ASSERT_TRUE(PostMessageTo("Gone", WM_APPLY_DONE, 1, 0));
    EXPECT_EQ(next->Receive(), (Messages{{WM_APPLY_DONE, 1, 0}}));
}

TEST_F(OutboxTest, AStoppedProcessGetsEverythingWhenContinued) {
    testing::ChildProcess receiver([](const auto& ready) {
        auto ep = Endpoint::Create("Receiver");
        if (!ep) return 2;
        ready();
        // Checks what arrives against what the parent sends: 300 messages numbered in order.
        for (uint64_t next = 0; next < 300;) {
            if (!testing::WaitReadable(ep->fd())) return 3;
            for (auto& m : ep->Receive())
                if (m.wParam != next++ || m.msg != WM_APPLY_DONE) return 4;
        }
        return 0;
    });
    ASSERT_TRUE(receiver.WaitReady());
    auto target = FindWindowByTitle("Receiver");
    ASSERT_TRUE(target);
    kill(receiver.pid(), SIGSTOP);
    for (uint64_t i = 0; i < 300; ++i) ASSERT_TRUE(PostMessageTo(*target, WM_APPLY_DONE, i, 0));
    EXPECT_GT(OutboxSize(target->socket), 0u);
    kill(receiver.pid(), SIGCONT);
    EXPECT_TRUE(FlushOutboxes(std::chrono::seconds(10)));
    EXPECT_EQ(receiver.Wait(), 0);
}

}  // namespace
}  // namespace orvel
