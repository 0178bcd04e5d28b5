// SPDX-License-Identifier: MIT
// winmsg: find program windows and post messages to them from the command line, or stand in
// for a window and print what it receives. For tests and for users who script the system.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/common_options.h"
#include "platform/endpoint.h"
#include "platform/endpoint_outbox.h"
#include "tools/winmsg/winmsg_cli.h"
#include "platform/file_size_signal.h"

namespace orvel::winmsg {
namespace {

int Post(const Invocation& inv) {
    auto target = FindWindow(inv.title, inv.cls);
    if (!target) {
        std::fprintf(stderr, "winmsg: no such window\n");
        return 1;
    }
    // A receiver that does not read (stopped, or busy) gets a moment to make room.
    if (!PostMessageTo(*target, inv.msg, inv.wParam, inv.lParam) ||
        !FlushOutboxes(std::chrono::seconds(2))) {
        std::fprintf(stderr, "winmsg: the message was not delivered\n");
        return 1;
    }
    return 0;
}

int Find(const Invocation& inv) {
    return FindWindow(inv.title, inv.cls) ? 0 : 1;
}

// A signal descriptor for SIGINT and SIGTERM, so that an interrupted listener still removes
// its endpoint's names on the way out.
int StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    return signalfd(-1, &set, SFD_CLOEXEC);
}

int Listen(const Invocation& inv) {
    int stop = StopSignals();
    EndpointError error;
    auto ep = Endpoint::Create(inv.title, inv.cls, &error);
    if (!ep) {
        std::fprintf(stderr, "winmsg: %s\n", EndpointErrorText(error));
        return 3;
    }
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> deadline;
    if (inv.timeout)
        deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(*inv.timeout));
    uint64_t received = 0;
    for (;;) {
        while (auto m = ep->ReceiveOne()) {
            std::printf("%" PRIu32 " %" PRIu64 " %" PRId64 "\n", m->msg, m->wParam, m->lParam);
            std::fflush(stdout);
            if (inv.count && ++received >= *inv.count) return 0;
        }
        int wait = -1;
        if (deadline) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) return inv.count ? 1 : 0;
            wait = int(std::min<int64_t>(left.count(), INT32_MAX));
        }
        pollfd fds[2] = {{ep->fd(), POLLIN, 0}, {stop, POLLIN, 0}};
        int n = poll(fds, stop >= 0 ? 2 : 1, wait);
        if (n > 0 && stop >= 0 && (fds[1].revents & POLLIN)) return 1;
    }
}

}  // namespace
}  // namespace orvel::winmsg

int main(int argc, char** argv) {
    orvel::IgnoreFileSizeLimitSignal();
    using namespace orvel::winmsg;
    if (auto answered =
            orvel::AnswerCommonOptions(argc, argv, {"winmsg", kUsage, orvel::OptionReach::FirstArgument}))
        return *answered;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.invocation) {
        std::fprintf(stderr, "winmsg: %s\n%s", parsed.error.c_str(), kUsage);
        return 2;
    }
    switch (parsed.invocation->command) {
        case Command::Post:
            return Post(*parsed.invocation);
        case Command::Find:
            return Find(*parsed.invocation);
        case Command::Listen:
            return Listen(*parsed.invocation);
    }
    return 2;
}
