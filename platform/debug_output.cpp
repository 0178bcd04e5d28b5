// SPDX-License-Identifier: MIT
#include "platform/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace orvel {
namespace {

std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

struct Capture {
    const void* owner;
    std::function<void(std::string_view)> sink;
};

std::vector<Capture>& Captures() {
    static std::vector<Capture> c;
    return c;
}

FILE* EnvironmentSink() {
    static FILE* sink = [] () -> FILE* {
        const char* v = std::getenv("ORVEL_DEBUG");
        if (!v || !*v || std::string_view(v) == "0") return nullptr;
        if (std::string_view(v) == "1" || std::string_view(v) == "stderr") return stderr;
        return std::fopen(v, "a");
    }();
    return sink;
}

}  // namespace

void DebugOutput(std::string_view text) {
    std::lock_guard lock(SinkMutex());
    for (auto& c : Captures()) c.sink(text);
    if (FILE* f = EnvironmentSink()) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fflush(f);
    }
}

void DebugPrintf(const char* format, ...) {
    char buf[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0) return;
    DebugOutput(std::string_view(buf, std::min<size_t>(size_t(n), sizeof buf - 1)));
}

struct ScopedDebugCapture::State {
    std::string collected;
};

ScopedDebugCapture::ScopedDebugCapture(std::function<void(std::string_view)> sink)
    : state_(new State) {
    std::lock_guard lock(SinkMutex());
    Captures().push_back({state_, std::move(sink)});
}

ScopedDebugCapture::ScopedDebugCapture() : state_(new State) {
    std::lock_guard lock(SinkMutex());
    State* s = state_;
    Captures().push_back({s, [s](std::string_view t) { s->collected.append(t); }});
}

ScopedDebugCapture::~ScopedDebugCapture() {
    {
        std::lock_guard lock(SinkMutex());
        // Captures need not end in the order they began (one held by a fixture, another by
        // an object that outlives it): remove this one, not the newest.
        std::erase_if(Captures(), [this](const Capture& c) { return c.owner == state_; });
    }
    delete state_;
}

std::string ScopedDebugCapture::text() const {
    std::lock_guard lock(SinkMutex());
    return state_->collected;
}

}  // namespace orvel
