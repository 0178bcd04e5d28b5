// SPDX-License-Identifier: MIT
#pragma once
// The agent's working copy of the settings record. The window thread replaces and edits it;
// the worker takes a whole copy at the start of each job. Both go through one lock, so the
// worker never sees a half-replaced record.

#include <memory>
#include <mutex>

#include "settings/settings_record.h"

namespace orvel {

class WorkingCopy {
  public:
    WorkingCopy() : record_(std::make_unique<SettingsRecord>()) {}

    // Runs `f(SettingsRecord&)` under the lock.
    template <typename F>
    decltype(auto) Modify(F&& f) {
        std::lock_guard lock(mutex_);
        return f(*record_);
    }
    template <typename F>
    decltype(auto) Read(F&& f) const {
        std::lock_guard lock(mutex_);
        return f(static_cast<const SettingsRecord&>(*record_));
    }
    void Replace(const SettingsRecord& record) {
        Modify([&](SettingsRecord& r) { r = record; });
    }
    std::unique_ptr<SettingsRecord> Snapshot() const {
        return Read([](const SettingsRecord& r) { return std::make_unique<SettingsRecord>(r); });
    }

  private:
    mutable std::mutex mutex_;
    std::unique_ptr<SettingsRecord> record_;
};

}  // namespace orvel
