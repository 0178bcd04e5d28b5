// SPDX-License-Identifier: MIT
#pragma once
// A notice window and timers in virtual time for the notice logic.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "osd/osd_core.h"

namespace orvel::testing {

class FakeNoticeWindow final : public OsdNoticeWindow {
  public:
    static constexpr int kCharWidth = 10;
    static constexpr int kTextHeight = 20;

    void Create(OsdSize screen, uint8_t a) override {
        exists = true;
        ++created;
        createdWith = screen;
        alpha = a;
        placed.reset();
    }
    void Destroy() override {
        exists = false;
        ++destroyed;
    }
    void Place(const OsdRect& rect) override { placed = rect; }
    void Paint(const OsdFrame& frame) override { frames.push_back(frame); }
    int TextWidth(const std::string& text) override { return kCharWidth * int(text.size()); }
    int TextHeight() override { return kTextHeight; }

    bool exists = false;
    int created = 0;
    int destroyed = 0;
    OsdSize createdWith;
    uint8_t alpha = 0;
    std::optional<OsdRect> placed;
    std::vector<OsdFrame> frames;
};

// Repeating timers on a virtual clock; Advance fires them in time order (ties by id).
class VirtualTimers final : public OsdTimers {
  public:
    void Start(int id, int periodMs) override { timers_[id] = {periodMs, now_ + periodMs}; }
    void Kill(int id) override { timers_.erase(id); }
    bool Running(int id) const { return timers_.count(id) != 0; }
    int64_t now() const { return now_; }

    void Advance(int64_t ms, OsdCore& core) {
        const int64_t target = now_ + ms;
        for (;;) {
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due <= target &&
                    (next == timers_.end() || it->second.due < next->second.due))
                    next = it;
            if (next == timers_.end()) break;
            now_ = next->second.due;
            next->second.due += next->second.period;
            core.OnTimer(next->first);
        }
        now_ = target;
    }

  private:
    struct Timer {
        int period;
        int64_t due;
    };
    std::map<int, Timer> timers_;
    int64_t now_ = 0;
};

}  // namespace orvel::testing
