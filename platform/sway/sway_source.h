// SPDX-License-Identifier: MIT
#pragma once
// The focused window on sway (and other compositors with i3-compatible IPC): one tree at
// start, then the window events it sends on its own; nothing is asked again while nothing
// changes.

#include <memory>
#include <string>

#include "platform/foreground_source.h"
#include "platform/sway/sway_messages.h"

namespace orvel {

class SwayForegroundSource final : public ForegroundSource {
  public:
    // nullptr when nothing listens at `socketPath` ($SWAYSOCK when empty).
    static std::unique_ptr<SwayForegroundSource> Connect(std::string socketPath = {});
    ~SwayForegroundSource() override;

    std::optional<ForegroundWindow> Current() override;
    bool Alive() const override { return fd_ >= 0; }
    int EventDescriptor() const override { return fd_; }
    void OnReadable() override;

  private:
    explicit SwayForegroundSource(int fd) : fd_(fd) {}
    // True when the focus changed.
    bool ReadMessages();
    void Close();

    int fd_ = -1;
    std::string input_;
    bool haveTree_ = false;
    sway::Focus focus_;
};

}  // namespace orvel
