// SPDX-License-Identifier: MIT
#pragma once
// Capture by an active keyboard grab on an X server connection of its own: the server then
// sends every key event to this connection and to no other client. Not used in a Wayland
// session, where the X server sees only the keys of X clients.

#include <memory>
#include <thread>

#include "platform/keyboard/key_capture.h"
#include "platform/keyboard/mapped_layout.h"

struct xcb_connection_t;

namespace orvel {

class XGrabCapture final : public KeyCaptureBackend {
public:
    XGrabCapture() = default;
    ~XGrabCapture() override { Stop(); }
    const char* Name() const override { return "X server keyboard grab"; }
    bool Start() override;
    void Stop() override;

private:
    void Run();
    void Close();

    xcb_connection_t* connection_ = nullptr;
    std::unique_ptr<MappedKeyboardLayout> layout_;
    int wakeFd_ = -1;
    std::thread reader_;
};

}  // namespace orvel
