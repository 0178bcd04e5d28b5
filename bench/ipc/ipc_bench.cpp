// SPDX-License-Identifier: MIT
// What the channel between the programs costs: one whole-record copy through the shared block
// (lock, copy, unlock), and one message round trip between two processes (post, receive,
// answer, receive).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/endpoint.h"
#include "platform/window_messages.h"
#include "settings/shared_channel.h"

namespace orvel {
namespace {

// A private runtime folder for the whole run, so a running system is not disturbed.
void UsePrivateRuntimeDir() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/orvel-bench-XXXXXX";
        std::string d = mkdtemp(tmpl);
        setenv("XDG_RUNTIME_DIR", d.c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(getenv("XDG_RUNTIME_DIR"), ec);
        });
        return d;
    }();
}

void BM_SharedBlockWrite(benchmark::State& state) {
    UsePrivateRuntimeDir();
    SharedChannel channel = CreateSharedChannel();
    auto record = std::make_unique<SettingsRecord>();
    for (auto _ : state) {
        if (WriteSharedBlock(channel, *record) != SharedCopy::Copied) state.SkipWithError("copy");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof(SettingsRecord)));
}
BENCHMARK(BM_SharedBlockWrite);

void BM_SharedBlockRead(benchmark::State& state) {
    UsePrivateRuntimeDir();
    SharedChannel channel = CreateSharedChannel();
    auto record = std::make_unique<SettingsRecord>();
    for (auto _ : state) {
        if (ReadSharedBlock(channel, *record) != SharedCopy::Copied) state.SkipWithError("copy");
        benchmark::DoNotOptimize(record->currentProfile);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof(SettingsRecord)));
}
BENCHMARK(BM_SharedBlockRead);

bool WaitFor(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 10000) == 1;
}

// A second process that answers every message with the same message, until WM_CLOSE.
pid_t StartEchoProcess() {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        auto ep = Endpoint::Create("bench-echo");
        auto client = FindWindowByTitle("bench-client");
        char c = ep && client ? 1 : 0;
        (void)!write(ready[1], &c, 1);
        if (!c) _exit(1);
        while (WaitFor(ep->fd())) {
            while (auto m = ep->ReceiveOne()) {
                if (m->msg == WM_CLOSE) _exit(0);
                PostMessageTo(*client, m->msg, m->wParam, m->lParam);
            }
        }
        _exit(2);
    }
    close(ready[1]);
    char c = 0;
    bool ok = read(ready[0], &c, 1) == 1 && c == 1;
    close(ready[0]);
    return ok ? pid : -1;
}

void BM_MessageRoundTrip(benchmark::State& state) {
    UsePrivateRuntimeDir();
    auto self = Endpoint::Create("bench-client");
    pid_t echo = self ? StartEchoProcess() : -1;
    auto peer = FindWindowByTitle("bench-echo");
    if (echo < 0 || !peer) {
        state.SkipWithError("echo process did not start");
        return;
    }
    uint64_t n = 0;
    for (auto _ : state) {
        PostMessageTo(*peer, WM_APPLY_SETTINGS, ++n, 0);
        std::optional<EndpointMessage> answer;
        while (!(answer = self->ReceiveOne()))
            if (!WaitFor(self->fd())) break;
        if (!answer || answer->wParam != n) {
            state.SkipWithError("no answer");
            break;
        }
    }
    PostMessageTo(*peer, WM_CLOSE, 0, 0);
    int status;
    waitpid(echo, &status, 0);
}
BENCHMARK(BM_MessageRoundTrip)->UseRealTime();

}  // namespace
}  // namespace orvel
