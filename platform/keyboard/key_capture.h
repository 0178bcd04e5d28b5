// SPDX-License-Identifier: MIT
#pragma once
// System-wide keystroke capture for one target at a time. While a capture is installed every
// key press and release of the desktop is swallowed (no program receives it, this one
// included) and reported to the target as WM_KEY_CAPTURED (wParam the virtual key, lParam the
// extended and released flags), in order, on the target's own thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orvel {

// The low-level keyboard record a backend reports for each key event.
struct KeyEventRecord {
    uint32_t vkCode;
    uint32_t scanCode;
    uint32_t flags;
    uint32_t time;  // milliseconds, the source's own clock
};

inline constexpr uint32_t kKeyEventExtended = 0x01;
inline constexpr uint32_t kKeyEventInjected = 0x10;
inline constexpr uint32_t kKeyEventAltDown = 0x20;
inline constexpr uint32_t kKeyEventReleased = 0x80;
// What of the flags reaches the target: extended and released, nothing else.
inline constexpr uint32_t kCapturedFlagsMask = kKeyEventExtended | kKeyEventReleased;

// Message kinds a backend passes along; the procedure does not look at them.
inline constexpr uintptr_t kKeyDownMessage = 0x100;
inline constexpr uintptr_t kKeyUpMessage = 0x101;

// Where reports go. Post must be callable from any thread and deliver in order on the
// receiver's thread (a posted, not sent, message). A target that goes away while it is the
// capture's target ends that capture.
class CaptureTarget {
public:
    virtual ~CaptureTarget();
    virtual void Post(uint32_t message, uint64_t wParam, int64_t lParam) = 0;

protected:
    // Ends a capture that reports here. A target whose Post uses its own members calls this
    // first thing in its destructor, before those members go.
    void DetachFromCapture();
};

// One way of capturing the keyboard. Start grabs the keys and from then on hands every event
// to KeyCaptureProc, from any thread but one at a time and in order; after Stop returns it
// hands none.
class KeyCaptureBackend {
public:
    virtual ~KeyCaptureBackend() = default;
    virtual const char* Name() const = 0;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
};
using KeyCaptureBackendFactory = std::function<std::unique_ptr<KeyCaptureBackend>()>;

// The backends InstallKeyCapture tries, in order. Until set: SystemKeyCaptureBackends().
void SetKeyCaptureBackends(std::vector<KeyCaptureBackendFactory> backends);
// The X server grab, then the input devices.
std::vector<KeyCaptureBackendFactory> SystemKeyCaptureBackends();

// Makes `target` the receiver and starts capturing with the first backend that can. A capture
// still active is ended first, so there is never more than one. True when capture started.
bool InstallKeyCapture(CaptureTarget* target);
// Ends the installed capture. Always true; a second removal only logs that it failed.
bool RemoveKeyCapture();
// Called for every captured event. Returns 1: the event is swallowed in every case.
intptr_t KeyCaptureProc(int code, uintptr_t messageKind, const KeyEventRecord* record);

// The WM_CAPTURE_CONTROL handler of a capturing window: 1 starts capture for it, 0 stops.
// Returns 1.
intptr_t OnCaptureControl(CaptureTarget* self, uint64_t wParam);

}  // namespace orvel
