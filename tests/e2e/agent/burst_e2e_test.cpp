// SPDX-License-Identifier: MIT
// The agent under bursts of switches and applies, and ending while the keyboard has stopped
// answering: real processes, each test in a world of its own.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "agent_e2e_fixture.h"
#include "agent_harness.h"
#include "platform/endpoint.h"

namespace orvel::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The test as config's window: asks the agent for the keyboard's state every 20 ms and times
// each answer; counts the apply answers that arrive meanwhile.
class RoundTrips {
  public:
    RoundTrips() : window_(Endpoint::Create(kConfigWindowTitle)) {}
    ~RoundTrips() { Stop(); }
    bool listening() const { return window_ != nullptr; }
    void Start() { thread_ = std::thread([this] { Run(); }); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    milliseconds slowest() const { return milliseconds(slowestMs_.load()); }
    int asked() const { return asked_; }
    int unanswered() const { return unanswered_; }
    int applyAnswers() const { return applyAnswers_; }

  private:
    void Run() {
        while (!stop_) {
            const auto asked = Clock::now();
            ++asked_;
            if (!PostMessageTo(kAgentWindowTitle, WM_QUERY_KEYBOARD_STATE, 0, 0) ||
                !AwaitAnswer(asked + std::chrono::seconds(2))) {
                ++unanswered_;
            }
            const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - asked);
            slowestMs_ = std::max<int64_t>(slowestMs_, took.count());
            std::this_thread::sleep_for(milliseconds(20));
        }
    }
    bool AwaitAnswer(Clock::time_point limit) {
        while (Clock::now() < limit) {
            pollfd fd{window_->fd(), POLLIN, 0};
            poll(&fd, 1, 10);
            for (const EndpointMessage& m : window_->Receive()) {
                if (m.msg == WM_APPLY_DONE) ++applyAnswers_;
                if (m.msg == WM_KEYBOARD_STATE) return true;
            }
        }
        return false;
    }

    std::unique_ptr<Endpoint> window_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> slowestMs_{0};
    std::atomic<int> asked_{0}, unanswered_{0}, applyAnswers_{0};
};

std::string LastWith(const Lines& lines, const std::string& prefix) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->rfind(prefix, 0) == 0) return *it;
    }
    return {};
}

// 100 switches and 100 applies posted at once, each apply one more edited key: the keyboard
// ends with every key and the last profile within 10 s, and the agent answers throughout.
TEST_F(AgentE2eTest, BurstOfSwitchesAndAppliesEndsInTheLatestState) {
    world_.StartKeyboard();
    world_.StartOsdStandIn();
    RoundTrips trips;
    ASSERT_TRUE(trips.listening());
    world_.StartAgent(/*headless=*/true);
    ASSERT_TRUE(world_.WaitForSets(13)) << world_.AgentOutput();
    SharedChannel channel = OpenSharedChannel(notice_);
    auto record = ReadBlock(channel);
    ASSERT_TRUE(record);

    trips.Start();  // after the start-up, during which the agent sleeps a second by design
    ClearChangeFlags(*record);
    for (int i = 0; i < 100; ++i) {
        record->currentProfile = (i * 3 + 1) % 5;
        ASSERT_EQ(WriteSharedBlock(channel, *record), SharedCopy::Copied);
        ASSERT_TRUE(world_.PostToAgent(WM_APPLY_SETTINGS, 3));
        KeyEntry& key = record->profiles[i / 20].keys[i % 20];
        key.functionKind = 2;
        key.keyCode1 = uint16_t(0x04 + i % 26);
        record->keyChanged[i / 20][i % 20] = 1;
        ASSERT_EQ(WriteSharedBlock(channel, *record), SharedCopy::Copied);
        ASSERT_TRUE(world_.PostToAgent(WM_APPLY_SETTINGS, 0));
    }
    const auto lastPost = Clock::now();

    Lines expected;
    for (int p = 0; p < kProfileCount; ++p) expected.push_back(HexLine(EncodeKeyFunctions(*record, p)));
    const std::string select = HexLine(EncodeProfileSelect(*record));
    auto applied = [&] {
        const Lines sets = world_.SetLines();
        for (int p = 0; p < kProfileCount; ++p) {
            const std::string prefix = "08 68 0" + std::to_string(p);
            if (LastWith(sets, prefix) != expected[std::size_t(p)]) return false;
        }
        return LastWith(sets, "05 04") == select && trips.applyAnswers() == 100;
    };
    const bool done = WaitUntil(applied, std::chrono::seconds(30));
    const auto took = Clock::now() - lastPost;
    trips.Stop();
    ASSERT_TRUE(done) << world_.AgentOutput() << "apply answers: " << trips.applyAnswers();
    EXPECT_LT(took, std::chrono::seconds(10));
    auto state = world_.KbdsimText({"state"});
    ASSERT_TRUE(state);
    EXPECT_NE(state->find("current profile: " + std::to_string(record->currentProfile + 1)),
              std::string::npos)
        << *state;
    EXPECT_GT(trips.asked(), 10);
    EXPECT_EQ(trips.unanswered(), 0);
    EXPECT_LT(trips.slowest(), milliseconds(100));
    std::printf("burst: applied %lld ms after the last post; slowest round trip %lld ms of %d\n",
                (long long)std::chrono::duration_cast<milliseconds>(took).count(),
                (long long)trips.slowest().count(), trips.asked());
}

// A keyboard that stops answering (the simulator stopped) holds the agent's end at most
// 2.5 s, whether it was idle or in the middle of a send.
void EndWithTheKeyboardStopped(AgentWorld& world, bool duringSend) {
    world.StartKeyboard();
    world.StartConfigStandIn();
    world.StartAgent(/*headless=*/true);
    ASSERT_TRUE(WaitUntil([&] {
        Lines log = world.KeyboardLog();
        return world.SetLines().size() == 13 && log.back() == "GET 04 01 00";
    })) << world.AgentOutput();
    world.keyboard().Signal(SIGSTOP);
    if (duringSend) {
        // The worker's report now waits inside the library for an answer that does not come.
        ASSERT_TRUE(world.PostToAgent(WM_APPLY_SETTINGS, 3));
        std::this_thread::sleep_for(milliseconds(500));
    }

    const auto signalled = Clock::now();
    world.agent().Signal(SIGTERM);
    auto status = world.agent().Wait(std::chrono::seconds(10));
    const auto took = Clock::now() - signalled;
    world.keyboard().Signal(SIGCONT);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_LT(took, milliseconds(2500))
        << std::chrono::duration_cast<milliseconds>(took).count() << " ms";
    EXPECT_TRUE(world.WaitForConfigMessage("16 0 0")) << "config was not closed";
    std::printf("ended %lld ms after the stop signal\n",
                (long long)std::chrono::duration_cast<milliseconds>(took).count());
}

TEST_F(AgentE2eTest, EndsInTimeWhenTheIdleKeyboardStopsAnswering) {
    EndWithTheKeyboardStopped(world_, /*duringSend=*/false);
}

TEST_F(AgentE2eTest, EndsInTimeWhenTheKeyboardStopsAnsweringDuringASend) {
    EndWithTheKeyboardStopped(world_, /*duringSend=*/true);
}

}  // namespace
}  // namespace orvel::e2e
