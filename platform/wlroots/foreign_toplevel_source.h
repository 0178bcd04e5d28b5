// SPDX-License-Identifier: MIT
#pragma once
// The focused window on compositors that offer only the foreign-toplevel protocol (taskbars'
// window list): its app id and title, never its pid, so the watcher matches by app id.

#include <memory>
#include <string>

#include "platform/foreground_source.h"

namespace orvel {

class ForeignToplevelSource final : public ForegroundSource {
  public:
    // nullptr without a Wayland display ($WAYLAND_DISPLAY when empty) or without the protocol.
    static std::unique_ptr<ForeignToplevelSource> Connect(const std::string& display = {});
    ~ForeignToplevelSource() override;

    std::optional<ForegroundWindow> Current() override;
    bool Alive() const override;
    int EventDescriptor() const override;
    void OnReadable() override;

    struct State;

  private:
    explicit ForeignToplevelSource(std::unique_ptr<State> state);
    // Reads what the compositor sent, without waiting; true when the focus changed.
    bool Read();

    std::unique_ptr<State> state_;
};

}  // namespace orvel
